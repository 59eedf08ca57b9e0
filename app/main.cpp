// The `brimwell` command: the terminal commands, or the interface, whose executable it hands
// its process over to.
//
// Every command but the interface needs QtCore and the core only, and this executable links
// nothing more: a status bar that runs `brimwell status` every minute would otherwise wait,
// each time, for the loader to map and relocate Qt's Gui, Quick, Qml, Widgets, DBus and their
// own libraries. The interface is a second executable (installed in the program folder,
// libexec/brimwell) started with execv rather than a library loaded with dlopen: it stays an
// ordinary program with its own copy of nothing, and the process keeps its id, so launchers,
// tests and `pgrep -x brimwell` still see the program they started.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QSettings>

#include "app/cli/command_line.h"
#include "app/cli/interface_launch.h"
#include "app/cli/status_command.h"
#include "app/product.h"
#include "app/state/preferences.h"
#include "app/verify.h"

namespace {

int runStatusCommand(const brimwell::StatusOptions& options, int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Brimwell"));
  brimwell::StatusEnvironment environment{.home = brimwell::homeDirectory(),
                                          .cache = brimwell::indexCacheDirectory()};
  {
    const auto settings = brimwell::openPreferences();
    const brimwell::Preferences preferences(*settings);
    environment.used = preferences.used();
    environment.bar = preferences.bar();
  }
  return brimwell::runStatus(options, environment, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv) {
  brimwell::setUpAllocator();
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  const brimwell::CommandLine line = brimwell::parseCommandLine(arguments);
  using Action = brimwell::CommandLine::Action;
  switch (line.action) {
    case Action::help:
      std::fputs(brimwell::usageText().c_str(), stdout);
      return 0;
    case Action::version:
      std::printf("brimwell %s\n", BRIMWELL_VERSION);
      return 0;
    case Action::invalid:
      std::fprintf(stderr, "brimwell: %s\n\n%s", line.error.c_str(), brimwell::usageText().c_str());
      return 2;
    case Action::verify: {
      std::error_code error;
      auto cache = std::filesystem::absolute(line.cache, error);
      if (error) cache = line.cache;
      return brimwell::audit(brimwell::homeDirectory(), cache, stdout);
    }
    case Action::status:
      return runStatusCommand(line.status, argc, argv);
    case Action::interface:
      break;
  }
  return brimwell::startInterface(argv, stderr);
}
