// Entry point: the interface, or one of the commands that run without it.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QSettings>

#include "app/cli/command_line.h"
#include "app/cli/status_command.h"
#include "app/product.h"
#include "app/shell/app_controller.h"
#include "app/shell/application_icon.h"
#include "app/shell/display_platform.h"
#include "app/shell/single_instance.h"
#include "app/shell/termination_signal.h"
#include "app/state/preferences.h"
#include "app/verify.h"

Q_IMPORT_QML_PLUGIN(BrimwellPlugin)

namespace {
int runInterface(int argc, char** argv) {
  brimwell::choosePlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brimwell"));
  QApplication::setApplicationVersion(QStringLiteral(BRIMWELL_VERSION));
  QApplication::setDesktopFileName(QLatin1String(brimwell::productID));
  QApplication::setWindowIcon(brimwell::applicationIcon());
  QApplication::setQuitOnLastWindowClosed(false);
  brimwell::chooseSceneGraph();

  // A second start (the launcher, the autostart entry, a terminal) brings the running one's
  // window forward and leaves.
  brimwell::SingleInstance instance;
  if (instance.claim() == brimwell::SingleInstance::Role::secondary) return 0;

  // Logging out ends the session's programs with SIGTERM: quit the usual way, so that the
  // settings and the window's place are written first.
  brimwell::TerminationSignal termination;
  QObject::connect(&termination, &brimwell::TerminationSignal::received, &application,
                   &QCoreApplication::quit);
  brimwell::AppController controller;
  QObject::connect(&instance, &brimwell::SingleInstance::presentRequested, &controller,
                   &brimwell::AppController::present);
  controller.launch();
  return QApplication::exec();
}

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

// Whether the toolkit was told on the command line which platform to use.
bool platformGiven(const std::vector<std::string_view>& arguments) {
  return std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end();
}

}  // namespace

int main(int argc, char** argv) {
  // Refresh threads grow their line buffers and decoders to the longest line they meet and
  // give them back afterwards. With glibc's adaptive threshold such blocks soon come from
  // the heap, where freeing them returns nothing to the system; a fixed threshold keeps
  // them mapped, so the memory really goes back.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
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
  if (!platformGiven(arguments) && !brimwell::displayReachable()) {
    std::fputs(
        "brimwell: there is no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
        "unset or unreachable); run `brimwell status` to see the numbers in a terminal.\n",
        stderr);
    return 1;
  }
  return runInterface(argc, argv);
}
