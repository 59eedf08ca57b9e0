// Reading inotify events for the session folders and turning bursts of them into one change.
#include "app/watch/log_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

namespace brimwell {
namespace {

Q_LOGGING_CATEGORY(lcWatch, "brimwell.watch", QtInfoMsg)

constexpr std::string_view kClaudeStatus = ".claude.json";

struct ToolFolder {
  std::string_view name;
  std::array<std::string_view, 2> roots;  // empty names unused
};
constexpr std::array<ToolFolder, 2> kToolFolders{{
    {".claude", {"projects", ""}},
    {".codex", {"sessions", "archived_sessions"}},
}};

constexpr uint32_t kFolderFlags = IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
constexpr uint32_t kEntriesComeAndGo = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

uint32_t maskOf(bool tree, bool home) {
  if (home) return kFolderFlags | kEntriesComeAndGo | IN_MODIFY;  // for ~/.claude.json
  if (!tree) return kFolderFlags | kEntriesComeAndGo;
  // Appends, rewrites and a changed modification time of the folder's files; the folder's
  // own removal or move.
  return kFolderFlags | kEntriesComeAndGo | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
}

// Codex compresses the rollouts it no longer writes to ("*.jsonl.zst"), which the refresh
// reads too.
bool isSessionLog(std::string_view name) {
  const auto endsWith = [&](std::string_view ext) {
    return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
  };
  return endsWith(".jsonl") || endsWith(".jsonl.zst");
}

// Beyond this many paths in one burst, a walk of the home costs less than examining each.
constexpr size_t kMostPaths = 512;

// The visible subfolders of `path`, symbolic links left out as the refresh leaves them.
std::vector<std::string> subfolders(const std::string& path) {
  std::vector<std::string> found;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return found;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return found;
  }
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    bool folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      folder = fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    if (folder) found.push_back(path + '/' + entry->d_name);
  }
  closedir(dir);
  return found;
}

}  // namespace

LogWatch::LogWatch(std::filesystem::path home, QObject* parent)
    : LogWatch(std::move(home), Options{}, parent) {}

LogWatch::LogWatch(std::filesystem::path home, Options options, QObject* parent)
    : QObject(parent),
      m_home(home.lexically_normal()),
      m_options(options),
      m_quiet(new QTimer(this)) {
  if (!m_home.has_filename() && m_home.has_parent_path()) m_home = m_home.parent_path();
  m_quiet->setSingleShot(true);
  connect(m_quiet, &QTimer::timeout, this, &LogWatch::changed);
}

LogWatch::~LogWatch() { release(); }

bool LogWatch::start() {
  if (healthy()) return true;
  release();
  m_running = true;
  m_failed = false;
  // Whatever happened while nothing watched is for a walk of the home to find.
  m_changed.clear();
  m_everything = true;
  m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) {
    fail("no inotify instance is left (fs.inotify.max_user_instances)");
    return false;
  }
  m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &LogWatch::readEvents);
  if (!add(m_home.string(), Role::home)) {
    fail("its home folder cannot be watched");
    return false;
  }
  for (const ToolFolder& tool : kToolFolders) addToolFolder(std::string(tool.name));
  if (healthy()) qCDebug(lcWatch) << "watching" << watches() << "folders";
  return healthy();
}

void LogWatch::stop() {
  release();
  m_running = false;
  m_quiet->stop();
}

bool LogWatch::pending() const { return m_quiet->isActive(); }

std::optional<std::vector<std::string>> LogWatch::takeChanges() {
  std::optional<std::vector<std::string>> paths;
  if (!m_everything) paths.emplace(m_changed.begin(), m_changed.end());
  m_changed.clear();
  m_everything = false;
  return paths;
}

bool LogWatch::add(const std::string& path, Role role) {
  if (m_fd < 0) return false;
  if (m_options.watchLimit && watches() >= *m_options.watchLimit) {
    fail("the watch limit set for it is reached");
    return false;
  }
  const int descriptor =
      inotify_add_watch(m_fd, path.c_str(), maskOf(role == Role::tree, role == Role::home));
  if (descriptor < 0) {
    if (errno == ENOSPC) {
      fail("the per-user inotify watch limit (fs.inotify.max_user_watches) is reached");
    } else if (errno == ENOMEM) {
      fail("the kernel has no memory for more inotify watches");
    }
    // Otherwise there is nothing to watch there: a folder that is not there (yet), a symbolic
    // link, or one that cannot be read (the refresh counts that one as skipped).
    return false;
  }
  m_watched[descriptor] = Watched{path, role};
  return true;
}

bool LogWatch::addTree(const std::string& path) {
  if (!add(path, Role::tree)) return false;
  for (const std::string& folder : subfolders(path)) {
    addTree(folder);
    if (m_fd < 0) return false;
  }
  return true;
}

void LogWatch::addToolFolder(const std::string& name) {
  const std::string path = (m_home / name).string();
  if (!add(path, Role::toolFolder)) return;
  for (const ToolFolder& tool : kToolFolders) {
    if (tool.name != name) continue;
    for (std::string_view root : tool.roots) {
      if (!root.empty()) addTree(path + '/' + std::string(root));
      if (m_fd < 0) return;
    }
  }
}

void LogWatch::readEvents() {
  alignas(inotify_event) char buffer[16 * 1024];
  while (m_fd >= 0) {
    const ssize_t length = read(m_fd, buffer, sizeof buffer);
    if (length <= 0) return;  // drained (EAGAIN), or nothing more to read
    for (ssize_t at = 0; at < length && m_fd >= 0;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      handle(event->wd, event->mask, event->len > 0 ? event->name : "");
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void LogWatch::handle(int descriptor, uint32_t mask, const char* name) {
  if (mask & IN_Q_OVERFLOW) {
    noteChange();  // what was dropped is not known: look at everything
    fail("the kernel dropped events (its queue overflowed)");
    return;
  }
  const auto found = m_watched.find(descriptor);
  if (found == m_watched.end()) return;
  if (mask & IN_IGNORED) {
    m_watched.erase(found);  // the folder went; its parent's watch tells of it
    return;
  }
  const Watched watched = found->second;
  if (mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
    if (watched.role == Role::tree) {
      noteChange(watched.path);
    } else {
      noteChange();
    }
    return;
  }
  const std::string_view entry = name;
  if (entry.empty()) return;
  const bool folder = mask & IN_ISDIR;
  const bool arrived = mask & (IN_CREATE | IN_MOVED_TO);
  const bool left = mask & (IN_DELETE | IN_MOVED_FROM);
  const std::string path = watched.path + '/' + std::string(entry);

  switch (watched.role) {
    case Role::home:
      if (!folder && entry == kClaudeStatus) {
        schedule();  // no session log changed; every refresh looks at this file
      } else if (folder && (arrived || left) &&
                 std::any_of(kToolFolders.begin(), kToolFolders.end(),
                             [&](const ToolFolder& tool) { return tool.name == entry; })) {
        if (arrived) addToolFolder(std::string(entry));
        if (left) forgetBelow(path);
        noteChange();
      }
      break;
    case Role::toolFolder: {
      const std::string_view tool =
          std::string_view(watched.path).substr(m_home.string().size() + 1);
      const bool root = std::any_of(kToolFolders.begin(), kToolFolders.end(), [&](const auto& t) {
        return t.name == tool && std::find(t.roots.begin(), t.roots.end(), entry) != t.roots.end();
      });
      if (!folder || !root || !(arrived || left)) break;
      if (arrived) addTree(path);
      if (left) forgetBelow(path);
      noteChange();
      break;
    }
    case Role::tree:
      // Hidden entries are not read; a file written under a hidden name and renamed into
      // place arrives under its own name.
      if (entry.front() == '.') break;
      if (folder) {
        if (!(arrived || left)) break;
        if (arrived) addTree(path);
        if (left) forgetBelow(path);
        noteChange(path);
      } else if (isSessionLog(entry)) {
        noteChange(path);
      }
      break;
  }
}

// A folder moved away keeps its watches (they follow the folder), under paths that are no
// longer its own: they are given back, and the folder is watched again should it come back.
void LogWatch::forgetBelow(const std::string& path) {
  const std::string below = path + '/';
  for (auto it = m_watched.begin(); it != m_watched.end();) {
    const std::string& watched = it->second.path;
    if (watched == path || watched.compare(0, below.size(), below) == 0) {
      if (m_fd >= 0) inotify_rm_watch(m_fd, it->first);
      it = m_watched.erase(it);
    } else {
      ++it;
    }
  }
}

void LogWatch::fail(const char* why) {
  if (!m_running || m_failed) return;
  m_failed = true;
  qCInfo(lcWatch).noquote() << "not watching the session logs:" << why
                            << "- looking for changes every minute instead";
  release();
  emit failed();
}

void LogWatch::release() {
  if (m_notifier) {
    m_notifier->setEnabled(false);
    // It may be the one whose signal is being delivered.
    m_notifier.release()->deleteLater();
  }
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_watched.clear();
}

void LogWatch::noteChange(const std::string* path) {
  if (path == nullptr || m_changed.size() >= kMostPaths) {
    m_everything = true;
    m_changed.clear();
  } else if (!m_everything) {
    m_changed.insert(*path);
  }
  schedule();
}

void LogWatch::schedule() {
  using std::chrono::milliseconds;
  if (!m_quiet->isActive()) m_burst.start();
  const milliseconds left = m_options.longest - milliseconds(m_burst.elapsed());
  m_quiet->start(std::max(milliseconds(0), std::min(m_options.quiet, left)));
}

}  // namespace brimwell
