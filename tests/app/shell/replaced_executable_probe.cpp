// A program that removes its own file, as a package upgrade does to a running program, then
// switches "Open at login" on with the user's real login item (XDG_CONFIG_HOME points wherever
// the caller wants the entry) and prints what runningExecutable() says it runs from.
// running_executable_test runs a copy of it.
#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>

#include "app/shell/login_item.h"
#include "app/shell/running_executable.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (unlink(argv[0]) != 0) return 1;
  if (!brimwell::LoginItem().setEnabled(true)) return 2;
  std::printf("%s\n", qPrintable(brimwell::runningExecutable()));
  return 0;
}
