// The settings file is written a moment after a change, and on destruction, never lost.
#include "app/state/deferred_settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace brimwell {
namespace {

using namespace std::chrono_literals;

// The file's bytes as they are on disk: a second QSettings on the same file would share the
// first one's unwritten changes and prove nothing.
QByteArray onDisk(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DeferredSettingsTest, WritesOnceTheDelayHasPassedNotOnTheNextEvent) {
  QTemporaryDir folder;
  const QString path = folder.filePath("preferences.ini");
  DeferredSettings settings(path, QSettings::IniFormat, 300ms);
  settings.setValue("range", 90);
  QTest::qWait(100);  // a plain QSettings has written by now
  EXPECT_FALSE(onDisk(path).contains("range=90"));
  settings.setValue("bar", 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return onDisk(path).contains("range=90"); }, 5000));
  EXPECT_TRUE(onDisk(path).contains("bar=2"));  // both changes in the one write
}

TEST(DeferredSettingsTest, PendingChangesAreWrittenWhenItGoes) {
  QTemporaryDir folder;
  const QString path = folder.filePath("preferences.ini");
  {
    DeferredSettings settings(path, QSettings::IniFormat, 1h);
    settings.setValue("appearance", "dark");
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(onDisk(path).contains("appearance=dark"));
}

}  // namespace
}  // namespace brimwell
