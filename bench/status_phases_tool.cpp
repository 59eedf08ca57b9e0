// Where one `brimwell status` spends its time inside the process, measured in a fresh process
// as the command runs it: the application object and the preferences, opening the index, its
// warm load (the refresh), the period reports and the text, which with the process's end is
// what the command pays once its index is loaded. Also what freeing the index and its snapshot
// would take, which the command leaves to the kernel. The loader's share before main is what
// `brimwell --version` takes as a whole (bench/time_status.sh).
//
//   status_phases [--format text|json|waybar]    (HOME and XDG_CACHE_HOME as for brimwell)
//
// Prints the report on stdout and one line of milliseconds on stderr. Run it a few times in
// a row and take the median, as bench/README.md shows.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QSettings>

#include "app/cli/status_report.h"
#include "app/product.h"
#include "app/state/menu_reports.h"
#include "app/state/preferences.h"
#include "core/index/usage_index.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = Clock::now();
  brimwell::setUpAllocator();
  brimwell::StatusFormat format = brimwell::StatusFormat::text;
  if (argc == 3 && std::strcmp(argv[1], "--format") == 0) {
    if (std::strcmp(argv[2], "json") == 0) format = brimwell::StatusFormat::json;
    if (std::strcmp(argv[2], "waybar") == 0) format = brimwell::StatusFormat::waybar;
  }
  double setup = 0, open = 0, load = 0, reports = 0, text = 0, freeing = 0;
  {
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    bool used = false;
    int bar = 1;
    {
      const auto settings = brimwell::openPreferences();
      const brimwell::Preferences preferences(*settings);
      used = preferences.used();
      bar = preferences.bar();
    }
    setup = since(start);
    auto index = std::make_unique<brimwell::UsageIndex>(brimwell::homeDirectory(),
                                                        brimwell::indexCacheDirectory());
    open = since(start) - setup;
    auto snapshot = std::make_unique<brimwell::Snapshot>(index->refresh(false));
    load = since(start) - setup - open;
    const brimwell::Instant now = brimwell::Instant::now();
    auto menu = std::make_unique<brimwell::MenuReports>(snapshot->events.span(), now);
    reports = since(start) - setup - open - load;
    const std::string report =
        brimwell::statusReport(brimwell::StatusReportInputs{.snapshot = *snapshot,
                                                            .reports = *menu,
                                                            .now = now,
                                                            .days = 1,
                                                            .used = used,
                                                            .bar = bar},
                               format);
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
    text = since(start) - setup - open - load - reports;
    const double before = since(start);
    menu.reset();
    snapshot.reset();
    index.reset();
    application.reset();
    freeing = since(start) - before;
  }
  std::fprintf(stderr,
               "setup %.1f open %.1f load %.1f | reports %.1f text %.1f | after load %.1f | "
               "freeing, skipped %.1f ms\n",
               setup, open, load, reports, text, reports + text, freeing);
  return 0;
}
