// Runs the watch tests inside a Qt core application: the watch needs its event loop, nothing
// of the interface.
#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
