// Refreshing the index for the terminal, once or for as long as a bar needs it.
#include "app/cli/status_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>

#include "app/cli/status_report.h"
#include "app/state/menu_reports.h"
#include "app/watch/log_watch.h"
#include "core/index/index_cache.h"

namespace brimwell {
namespace {

// Why `directory` cannot hold the index cache, or nothing when it can.
std::optional<std::string> cacheProblem(const std::filesystem::path& directory) {
  errno = 0;
  const bool created = IndexCache(directory).createDirectory();
  if (created && access(directory.c_str(), R_OK | W_OK | X_OK) == 0) return std::nullopt;
  const std::string reason = errno != 0 ? std::strerror(errno) : "it cannot be created";
  return "the index cache folder " + directory.string() + " cannot be used (" + reason +
         "); every log was read without it";
}

}  // namespace

StatusReporter::StatusReporter(StatusOptions options, StatusEnvironment environment)
    : options_(options),
      environment_(std::move(environment)),
      cacheProblem_(brimwell::cacheProblem(environment_.cache)),
      index_(std::make_unique<UsageIndex>(
          environment_.home, cacheProblem_ ? std::nullopt : std::optional(environment_.cache))) {}

StatusReporter::~StatusReporter() = default;

std::string StatusReporter::report() {
  const Snapshot snapshot = index_->refresh(false);
  const Instant now = environment_.clock();
  const MenuReports reports(snapshot.events.span(), now);
  return statusReport(StatusReportInputs{.snapshot = snapshot,
                                         .reports = reports,
                                         .now = now,
                                         .days = options_.days,
                                         .used = options_.used.value_or(environment_.used),
                                         .bar = environment_.bar},
                      options_.format);
}

StatusWatch::StatusWatch(StatusReporter& reporter, FILE* out, std::chrono::milliseconds interval,
                         QObject* parent)
    : QObject(parent), reporter_(reporter), out_(out) {
  timer_.setTimerType(Qt::VeryCoarseTimer);
  timer_.setInterval(interval);
  connect(&timer_, &QTimer::timeout, this, &StatusWatch::trigger);
  timer_.start();
}

void StatusWatch::trigger() {
  std::string report = reporter_.report();
  if (report == last_) return;
  last_ = std::move(report);
  std::fwrite(last_.data(), 1, last_.size(), out_);
  std::fflush(out_);
}

int runStatus(const StatusOptions& options, const StatusEnvironment& environment, FILE* out,
              FILE* err) {
  StatusReporter reporter(options, environment);
  if (const auto& problem = reporter.cacheProblem()) {
    std::fprintf(err, "brimwell: %s\n", problem->c_str());
  }
  const int status = reporter.cacheProblem() ? 1 : 0;
  if (!options.watch) {
    const std::string report = reporter.report();
    std::fwrite(report.data(), 1, report.size(), out);
    std::fflush(out);
    std::fflush(err);
    // The index now holds every event and file state of the home, and every cache file is in
    // place (a refresh returns once its writers are done). Freeing all of that block by block
    // would add some ten milliseconds to a command a bar runs every minute, for memory the
    // kernel takes back at once when the process ends.
    std::_Exit(status);
  }
  // The same watch as the application's: a response shows within a second; the timer then
  // only guards against an event the kernel never sent, and takes over when the watch fails.
  StatusWatch watch(reporter, out);
  LogWatch logs(environment.home);
  QObject::connect(&logs, &LogWatch::changed, &watch, &StatusWatch::trigger);
  QObject::connect(&logs, &LogWatch::failed, &watch,
                   [&watch] { watch.setInterval(std::chrono::minutes(1)); });
  if (logs.start()) watch.setInterval(std::chrono::minutes(10));
  watch.trigger();
  QCoreApplication::exec();
  return status;
}

}  // namespace brimwell
