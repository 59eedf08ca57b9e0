// Runs the shell tests inside a QApplication on the offscreen platform, in a fixed time zone.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
  setenv("TZ", "America/New_York", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Only the bus runner's private bus may be reached; everything else finds no bus at all,
  // never the session bus of whoever runs the tests.
  const char* testBus = std::getenv("BRIMWELL_TEST_BUS");
  if (testBus == nullptr || std::strcmp(testBus, "1") != 0) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brimwell-test-bus", 1);
  }
  // Tests hand their system bus in as a private one; the whole shell, which asks for the
  // default, must not reach the machine's.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brimwell-test-system-bus", 1);
  ::testing::InitGoogleTest(&argc, argv);
  // CTest lists the tests outside the tests' own HOME and XDG folders: no application then,
  // so nothing the toolkit reads or caches touches the real ones.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
