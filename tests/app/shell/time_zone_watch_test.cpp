// Noticing a changed time zone file, replaced the way the system settings replace it.
#include "app/shell/time_zone_watch.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Builds a small system layout in a temporary folder, with two zone files and an etc/localtime
// link to one of them, and checks when a TimeZoneWatch on that link reports a change. The tests
// alter the path by swapping the link, by rewriting a regular file or by renaming another over it,
// and count the changed signals. The watch is created after the starting state is in place, so the
// setup itself is not counted.
class TimeZoneWatchTest : public ::testing::Test {
 protected:
  TimeZoneWatchTest() {
    write("zoneinfo/America/New_York", "new york rules");
    write("zoneinfo/Europe/Berlin", "berlin rules");
    EXPECT_TRUE(QDir().mkpath(path("etc")));
    EXPECT_TRUE(QFile::link(path("zoneinfo/America/New_York"), path("etc/localtime")));
  }

  QString path(const QString& relative) const { return folder.filePath(relative); }
  // The file closes at the end of the scope, so the text has left Qt's buffer when this returns.
  // Missing parent folders are created on the way.
  void write(const QString& relative, const QByteArray& text) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // What timedatectl does: a new link under a temporary name, renamed over the old one.
  void swapLinkTo(const QString& zone) const {
    ASSERT_TRUE(QFile::link(path("zoneinfo/" + zone), path("etc/.localtime.new")));
    // std::rename replaces an existing target in one step, while QFile::rename refuses to. It also
    // uses up the temporary name, so the next swap can create it again.
    ASSERT_EQ(std::rename(QFile::encodeName(path("etc/.localtime.new")).constData(),
                          QFile::encodeName(path("etc/localtime")).constData()),
              0);
  }

  QTemporaryDir folder;
};

TEST_F(TimeZoneWatchTest, ASwappedLinkIsAChangeEveryTime) {
  TimeZoneWatch watch(path("etc/localtime"));
  QSignalSpy changes(&watch, &TimeZoneWatch::changed);
  swapLinkTo("Europe/Berlin");
  ASSERT_TRUE(changes.wait(5000));
  swapLinkTo("America/New_York");
  // The second swap has to be noticed too, so the watch must follow the path and not the link it
  // first found there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() >= 2; }, 5000));
}

TEST_F(TimeZoneWatchTest, OtherFilesInTheFolderAreNoChange) {
  TimeZoneWatch watch(path("etc/localtime"));
  QSignalSpy changes(&watch, &TimeZoneWatch::changed);
  write("etc/hostname", "somewhere");
  QTest::qWait(300);
  EXPECT_EQ(changes.count(), 0);
  swapLinkTo("Europe/Berlin");  // and the watch still works afterwards
  EXPECT_TRUE(changes.wait(5000));
}

TEST_F(TimeZoneWatchTest, ARegularFileRewrittenOrReplacedIsAChange) {
  // The link has to go first: writing through it would change the New York file and leave
  // etc/localtime a link.
  QFile::remove(path("etc/localtime"));
  write("etc/localtime", "copied new york rules");
  TimeZoneWatch watch(path("etc/localtime"));
  QSignalSpy changes(&watch, &TimeZoneWatch::changed);

  write("etc/localtime", "copied berlin rules!");  // rewritten in place
  ASSERT_TRUE(changes.wait(5000));
  // One rewrite may be reported more than once, so the rename is measured against this count and
  // not a fixed number.
  const int afterRewrite = changes.count();

  write("etc/.localtime.new", "copied tokyo rules");  // replaced by a rename
  ASSERT_EQ(std::rename(QFile::encodeName(path("etc/.localtime.new")).constData(),
                        QFile::encodeName(path("etc/localtime")).constData()),
            0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes.count() > afterRewrite; }, 5000));
}

}  // namespace
}  // namespace brimwell
