// The interface's executable: the status item, the menu and the window. People start it
// through the `brimwell` command (app/main.cpp), which hands its process over to this one
// with the arguments it was given.
#include <sys/prctl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>

#include "app/product.h"
#include "app/shell/app_controller.h"
#include "app/shell/application_icon.h"
#include "app/shell/display_platform.h"
#include "app/shell/single_instance.h"
#include "app/shell/termination_signal.h"

Q_IMPORT_QML_PLUGIN(BrimwellPlugin)

namespace {

// The kernel names a process after the file it runs, so after the command's execv this one
// would be "brimwell-interfa". Process lists, `pgrep -x brimwell` and the desktop's task
// managers should go on seeing the name the command was started by, which the kernel took
// from the same place: the last part of argv[0].
void keepCommandName(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0') return;
  std::string_view name(argv0);
  if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  // Names are at most 15 bytes; the kernel cuts longer ones, as it does at exec.
  const std::string text(name.substr(0, 15));
  if (!text.empty()) prctl(PR_SET_NAME, text.c_str(), 0, 0, 0);
}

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

// Whether the toolkit was told on the command line which platform to use.
bool platformGiven(const std::vector<std::string_view>& arguments) {
  return std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end();
}

}  // namespace

int main(int argc, char** argv) {
  keepCommandName(argc > 0 ? argv[0] : nullptr);
  brimwell::setUpResidentAllocator();
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  if (!platformGiven(arguments) && !brimwell::displayReachable()) {
    std::fputs(
        "brimwell: there is no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
        "unset or unreachable); run `brimwell status` to see the numbers in a terminal.\n",
        stderr);
    return 1;
  }
  return runInterface(argc, argv);
}
