// Entry point: the verify command, or the desktop application.
#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>

#include "app/product.h"
#include "app/shell/app_controller.h"
#include "app/shell/application_icon.h"
#include "app/shell/display_platform.h"
#include "app/shell/single_instance.h"
#include "app/shell/termination_signal.h"
#include "app/verify.h"

Q_IMPORT_QML_PLUGIN(BrimwellPlugin)

namespace {

// The user's home as the desktop reports it: $HOME, else the password database.
std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr) return entry->pw_dir;
  return "/";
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

}  // namespace

int main(int argc, char** argv) {
  // Refresh threads grow their line buffers and decoders to the longest line they meet and
  // give them back afterwards. With glibc's adaptive threshold such blocks soon come from
  // the heap, where freeing them returns nothing to the system; a fixed threshold keeps
  // them mapped, so the memory really goes back.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  if (argc == 3 && std::string_view(argv[1]) == "--verify") {
    std::error_code error;
    auto cache = std::filesystem::absolute(argv[2], error);
    if (error) cache = argv[2];
    brimwell::audit(homeDirectory(), cache, stdout);
    return 0;
  }
  return runInterface(argc, argv);
}
