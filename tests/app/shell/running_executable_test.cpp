// The running executable: what the kernel's link says, and what a later start should run once
// an upgrade replaced the file.
#include "app/shell/running_executable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

TEST(RunningExecutableTest, IsTheFileThisProcessRunsFrom) {
  EXPECT_EQ(runningExecutable(), QCoreApplication::applicationFilePath());
  EXPECT_TRUE(QFileInfo(runningExecutable()).isExecutable());
}

TEST(RunningExecutableTest, ProcessLinkOfAReplacedFileNamesThePathWhereTheNewOneLives) {
  const std::pair<QString, QString> cases[] = {
      {"/usr/bin/brimwell", "/usr/bin/brimwell"},
      // An upgrade replaced the file while the program ran.
      {"/usr/bin/brimwell (deleted)", "/usr/bin/brimwell"},
      {"/home/a/brimwell/build/release/brimwell (deleted)",
       "/home/a/brimwell/build/release/brimwell"},
      {"/opt/b (deleted)/brimwell", "/opt/b (deleted)/brimwell"},
      {"", ""},
      {"brimwell", ""},
  };
  for (const auto& [link, executable] : cases) {
    SCOPED_TRACE(link.toStdString());
    EXPECT_EQ(executableFromProcessLink(link), executable);
  }
}

TEST(RunningExecutableTest, AProgramWhoseFileWasRemovedStillNamesItsPath) {
  // Qt's applicationFilePath() is empty in that state; an autostart entry written from it
  // would start nothing.
  QTemporaryDir folder;
  const QString program = folder.filePath("bin/brimwell");
  ASSERT_TRUE(QDir().mkpath(folder.filePath("bin")));
  ASSERT_TRUE(QFile::copy(REPLACED_EXECUTABLE_PROBE, program));
  QProcess probe;
  probe.start(program, {});
  ASSERT_TRUE(probe.waitForFinished(30000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
  EXPECT_FALSE(QFileInfo::exists(program)) << "the probe removed its own file";
  EXPECT_EQ(QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(), program);
}

}  // namespace
}  // namespace brimwell
