// A program that removes its own file, as a package upgrade does to a running program, then
// prints what runningExecutable() says it runs from. running_executable_test runs a copy.
#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>

#include "app/shell/running_executable.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (unlink(argv[0]) != 0) return 1;
  std::printf("%s\n", qPrintable(brimwell::runningExecutable()));
  return 0;
}
