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

#include "app/cli/interface_launch.h"

namespace brimwell {
namespace {

TEST(RunningExecutableTest, IsTheFileThisProcessRunsFrom) {
  EXPECT_EQ(runningExecutable(), QCoreApplication::applicationFilePath());
  EXPECT_TRUE(QFileInfo(runningExecutable()).isExecutable());
}

// The interface's executable, started through the `brimwell` command: a later start should go
// through the command again.
TEST(RunningExecutableTest, IsTheCommandTheInterfaceWasStartedThrough) {
  qputenv(launcherVariable, "/usr/bin/brimwell");
  const QString started = runningExecutable();
  qunsetenv(launcherVariable);
  EXPECT_EQ(started, "/usr/bin/brimwell");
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

TEST(RunningExecutableTest, AnUpgradedProgramStillWritesAnAutostartEntryForItsPath) {
  // An installed program whose package an upgrade replaced while it ran: Qt's
  // applicationFilePath() is empty then, and an entry written from it would start nothing.
  QTemporaryDir folder;
  const QString program = folder.filePath("usr/bin/brimwell");
  ASSERT_TRUE(QDir().mkpath(folder.filePath("usr/bin")));
  ASSERT_TRUE(QFile::copy(REPLACED_EXECUTABLE_PROBE, program));
  QProcess probe;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
  probe.setProcessEnvironment(environment);
  probe.start(program, {});
  ASSERT_TRUE(probe.waitForFinished(30000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
  EXPECT_FALSE(QFileInfo::exists(program)) << "the probe removed its own file";
  EXPECT_EQ(QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(), program);

  QFile entry(folder.filePath("config/autostart/app.ashcombe.quillmere.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QByteArray text = entry.readAll();
  EXPECT_TRUE(text.contains("\nExec=" + program.toUtf8() + "\n")) << text.constData();
  EXPECT_TRUE(text.contains("\nTryExec=" + program.toUtf8() + "\n")) << text.constData();
}

}  // namespace
}  // namespace brimwell
