// `brimwell status`: refreshes the application's index and prints the numbers, once or
// whenever they change.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>

#include "app/cli/command_line.h"
#include "core/index/usage_index.h"
#include "core/model/instant.h"

namespace brimwell {

// Where the command reads and keeps things, and what it asks of the world; the defaults are
// the application's own.
struct StatusEnvironment {
  std::filesystem::path home;   // whose logs
  std::filesystem::path cache;  // the index cache folder the application uses
  bool used = false;            // the application's preference, when the options name none
  int bar = 1;                  // the status item's mode in the preferences
  std::function<Instant()> clock = &Instant::now;
};

// One refresh and its report. The index keeps its state between calls, so a second call
// reads only what was appended.
class StatusReporter {
 public:
  // Opens the index on `environment.cache`, or without a cache when that folder cannot be
  // created or written: `cacheProblem()` then says why.
  StatusReporter(StatusOptions options, StatusEnvironment environment);
  ~StatusReporter();

  // Refreshes the index and returns the report in the chosen format.
  std::string report();
  // Why the cache folder cannot be used (one line, no line end), or nothing when it can.
  const std::optional<std::string>& cacheProblem() const { return cacheProblem_; }

 private:
  StatusOptions options_;
  StatusEnvironment environment_;
  std::optional<std::string> cacheProblem_;
  std::unique_ptr<UsageIndex> index_;
};

// `--watch`: prints the report at start and again whenever its text changes, checking on
// every `trigger()` and on a timer: every minute, or every ten while the log watch is healthy
// and says what changed.
class StatusWatch : public QObject {
  Q_OBJECT

 public:
  // Checks every `interval` (the refresh of the application when it has no log watch).
  StatusWatch(StatusReporter& reporter, FILE* out,
              std::chrono::milliseconds interval = std::chrono::minutes(1),
              QObject* parent = nullptr);

  // Refreshes now; prints when the report differs from the last one printed.
  void trigger();
  // How long the timer waits between checks.
  void setInterval(std::chrono::milliseconds interval) { timer_.setInterval(interval); }

 private:
  StatusReporter& reporter_;
  FILE* out_;
  std::string last_;
  QTimer timer_;
};

// The command itself: prints the report to `out` (a line on `err` when the cache cannot be
// used) and ends the process with the exit status, 0 or 1, without taking the index down
// first. With `--watch` it runs the event loop of the QCoreApplication that must exist, and
// returns that status when the loop ends.
int runStatus(const StatusOptions& options, const StatusEnvironment& environment, FILE* out,
              FILE* err);

}  // namespace brimwell
