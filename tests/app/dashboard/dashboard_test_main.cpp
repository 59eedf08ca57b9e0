// Runs the dashboard view-model tests inside a Qt GUI application, offscreen, in New York time.
#include <cstdlib>

#include <gtest/gtest.h>
#include <QGuiApplication>

int main(int argc, char** argv) {
  // Before anything reads the system zone: dates in the tests are New York's.
  setenv("TZ", "America/New_York", 1);
  // Also when CTest lists the tests, which it does without the tests' environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
