// Kernel notifications of writes to the coding tools' session logs and limit files.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QElapsedTimer>
#include <QObject>

class QSocketNotifier;
class QTimer;

namespace brimwell {

// Watches, with inotify, every folder a refresh walks (".claude/projects",
// ".codex/sessions" and ".codex/archived_sessions" under the home, and every folder below
// them, new ones included as they appear), the folders that lead to them while they do not
// exist yet, and "~/.claude.json". Writes, new files, renames into place and deletions of
// session logs ("*.jsonl", hidden names aside) and of that file say `changed` once a burst of
// them has settled: after `quiet` without another, or `longest` after the first, whichever
// comes first (a streaming response writes many lines).
//
// One inotify watch per folder, not per file: appends to any file of a folder arrive on its
// folder's watch. When the watch cannot be had whole (the per-user watch limit, no inotify
// instance left) or the kernel dropped events (a queue overflow), it gives back every watch it
// holds, says `changed` (something may have been missed) and `healthy` turns false: its owner
// then looks for changes itself. It says so in the log ("brimwell.watch"), nowhere louder.
//
// QtCore only, main thread (the thread it lives on) only.
class LogWatch : public QObject {
  Q_OBJECT

 public:
  struct Options {
    std::chrono::milliseconds quiet{150};
    std::chrono::milliseconds longest{500};
    // The most watches it may hold, below the kernel's limit; absent: only the kernel's.
    std::optional<int> watchLimit;
  };

  explicit LogWatch(std::filesystem::path home, QObject* parent = nullptr);
  LogWatch(std::filesystem::path home, Options options, QObject* parent = nullptr);
  ~LogWatch() override;

  // Starts watching (again, after a failure or stop()); returns healthy(). Does nothing but
  // return it while running.
  bool start();
  // Gives back every watch; no `changed` comes after it, not even for a pending burst.
  void stop();

  // Started and not stopped, whether healthy or not.
  bool running() const { return m_running; }
  // Running, with every folder watched and no event lost since start().
  bool healthy() const { return m_running && m_fd >= 0; }
  // Changes were seen whose `changed` has not been said yet.
  bool pending() const;
  // The folders and files watched now.
  int watches() const { return static_cast<int>(m_watched.size()); }
  // The paths changed since the last call (or start()): session logs written, created or
  // removed, folders that came or went. Nothing when what changed is not known path by path:
  // events were lost, a session folder's root came or went, or so many paths changed that a
  // walk of the home costs less. The call forgets them either way.
  std::optional<std::vector<std::string>> takeChanges();

 signals:
  void changed();
  // healthy() turned false: watches could not be had, or events were lost.
  void failed();

 private:
  enum class Role { home, toolFolder, tree };
  struct Watched {
    std::string path;
    Role role;
  };

  bool add(const std::string& path, Role role);
  bool addTree(const std::string& path);
  void addToolFolder(const std::string& name);
  void readEvents();
  void handle(int descriptor, uint32_t mask, const char* name);
  void forgetBelow(const std::string& path);
  void fail(const char* why);
  void release();
  // A change somewhere; `path` names it, when it is known path by path.
  void noteChange(const std::string* path = nullptr);
  void noteChange(const std::string& path) { noteChange(&path); }
  // Says `changed` once the burst has settled.
  void schedule();

  std::filesystem::path m_home;
  Options m_options;
  bool m_running = false;
  bool m_failed = false;  // said `failed` since the last start()
  int m_fd = -1;
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::unordered_map<int, Watched> m_watched;
  QTimer* m_quiet;
  QElapsedTimer m_burst;                      // since the first change not said yet
  std::unordered_set<std::string> m_changed;  // paths not taken yet
  bool m_everything = false;                  // what changed is not known path by path
};

}  // namespace brimwell
