// Runs the application-state tests inside a Qt application, in a fixed time zone.
#include <cstdlib>

#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
  // Before anything reads the system zone: days, midnights and formatted dates of the tests
  // are written for New York, whose daylight saving changes some tests cross on purpose.
  setenv("TZ", "America/New_York", 1);
  ::testing::InitGoogleTest(&argc, argv);
  // CTest lists the tests outside the tests' own HOME and XDG folders: no application then,
  // so nothing the toolkit reads or caches touches the real ones.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
