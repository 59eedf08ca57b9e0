// Runs the view-model tests inside a Qt GUI application, offscreen, in a fixed time zone.
#include <cstdlib>

#include <gtest/gtest.h>
#include <QGuiApplication>

int main(int argc, char** argv) {
  // Before anything reads the system zone: dates in the tests are New York's.
  setenv("TZ", "America/New_York", 1);
  // Also when CTest lists the tests, which it does without the tests' environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // CTest lists the tests outside the tests' own HOME and XDG folders: no application then,
  // so nothing the toolkit reads or caches touches the real ones.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
