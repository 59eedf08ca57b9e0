// The autostart entry: its text, the Exec quoting, registering, unregistering and status.
#include "app/shell/login_item.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Runs LoginItem against a real entry file in a temporary folder and checks the text it writes,
// the bool it returns and the status it reads back. A test puts a file, a folder, a link or
// nothing at the entry path, calls setEnabled and then looks at status() and the disk, because a
// call's result and the state it leaves are checked separately. GoogleTest builds a new fixture
// for each test, so no entry carries over from one to the next. The last two tests need no folder:
// they check the default path and the quoting done by desktopExecValue.
class LoginItemTest : public ::testing::Test {
 protected:
  // Neither config nor autostart exists in a new folder, so a test that registers without writing
  // first also covers creating them.
  QString entry() const {
    return folder.filePath("config/autostart/app.ashcombe.quillmere.desktop");
  }
  // Each call builds a new object on the same path, so what two of them have in common within a
  // test is the file on disk.
  LoginItem item() const { return LoginItem(entry(), "/opt/brimwell/bin/brimwell"); }

  // A failed ASSERT leaves only this helper, not the test that called it: the test runs on with
  // whatever is at the path.
  static void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  static QByteArray read(const QString& path) {
    QFile file(path);
    // A missing file reads as empty, the same as an empty one, so a comparison with expected text
    // fails plainly instead of needing its own check.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir folder;
};

TEST_F(LoginItemTest, RegisteringWritesTheEntryAndCreatesMissingFolders) {
  LoginItem login = item();
  EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
  ASSERT_TRUE(login.setEnabled(true));
  EXPECT_EQ(login.status(), LoginItemStatus::enabled);
  // The whole text is compared, so the order of the keys and the final newline matter too.
  EXPECT_EQ(read(entry()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Brimwell\n"
            "Icon=app.ashcombe.quillmere\n"
            "Exec=/opt/brimwell/bin/brimwell\n"
            "TryExec=/opt/brimwell/bin/brimwell\n"
            "X-GNOME-Autostart-enabled=true\n"
            "NoDisplay=false\n"
            "Terminal=false\n");
  EXPECT_TRUE(login.setEnabled(true)) << "registering twice is fine";
}

TEST_F(LoginItemTest, RegisteringReplacesAnEntryInOneStepAndLeavesNoTemporaryFile) {
  // The file exists but Hidden=true makes it count as not registered, so registering has to
  // overwrite it rather than stop at finding a file.
  write(entry(), "[Desktop Entry]\nHidden=true\nExec=/old/path\n");
  LoginItem login = item();
  EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
  ASSERT_TRUE(login.setEnabled(true));
  EXPECT_EQ(login.status(), LoginItemStatus::enabled);
  EXPECT_TRUE(read(entry()).contains("Exec=/opt/brimwell/bin/brimwell\n"));
  // QDir::Hidden makes the listing include dot files, so a leftover temporary file would show up
  // even under a hidden name.
  EXPECT_EQ(QDir(QFileInfo(entry()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{"app.ashcombe.quillmere.desktop"});
}

TEST_F(LoginItemTest, UnregisteringRemovesTheEntryAndSucceedsWhenThereIsNone) {
  LoginItem login = item();
  ASSERT_TRUE(login.setEnabled(true));
  ASSERT_TRUE(login.setEnabled(false));
  EXPECT_FALSE(QFileInfo::exists(entry()));
  EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
  // The entry is already gone here; having nothing to remove counts as success.
  EXPECT_TRUE(login.setEnabled(false));
}

TEST_F(LoginItemTest, StatusIsEnabledOnlyForAnEntryTheDesktopWillStart) {
  struct Case {
    const char* text;
    LoginItemStatus expected;
  };
  using enum LoginItemStatus;
  // A file counts as enabled unless its [Desktop Entry] group switches it off, through Hidden=true
  // or X-GNOME-Autostart-enabled=false. Spaces around the key and value don't matter, while the
  // same text in a comment, in another key's value or in a later group has no effect.
  const Case cases[] = {
      {"[Desktop Entry]\nExec=x\n", enabled},
      {"[Desktop Entry]\nHidden=true\n", notRegistered},
      {"[Desktop Entry]\nHidden = true \n", notRegistered},
      {"[Desktop Entry]\nHidden=false\n", enabled},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", notRegistered},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", enabled},
      {"[Desktop Entry]\nExec=x\n[Desktop Action quit]\nHidden=true\n", enabled},
      {"# Hidden=true\n[Desktop Entry]\nName=Hidden=true\n", enabled},
      {"", enabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write(entry(), c.text);
    EXPECT_EQ(item().status(), c.expected);
  }
}

TEST_F(LoginItemTest, TryExecNamesTheSameProgramWithTheStringEscapesOnly) {
  // TryExec is a plain string: no Exec quoting, but a backslash is still doubled.
  LoginItem login(entry(), R"(/opt/my apps\bin/brimwell)");
  ASSERT_TRUE(login.setEnabled(true));
  const QByteArray text = read(entry());
  // The single backslash becomes two inside the Exec quotes, and the string escape doubles those
  // to four. TryExec skips the first step and ends with two. The newline sits in an ordinary
  // literal because a raw one would keep it as backslash and n.
  EXPECT_TRUE(text.contains(R"(Exec="/opt/my apps\\\\bin/brimwell")"
                            "\n"))
      << text.constData();
  EXPECT_TRUE(text.contains(R"(TryExec=/opt/my apps\\bin/brimwell)"
                            "\n"))
      << text.constData();
}

TEST_F(LoginItemTest, FailsWhenTheAutostartFolderCannotExist) {
  // A regular file where the folder should be: no one, root included, can create it.
  write(folder.filePath("config/autostart"), "not a folder");
  LoginItem login = item();
  EXPECT_FALSE(login.setEnabled(true));
  EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
}

TEST_F(LoginItemTest, AFolderInPlaceOfTheEntryIsNotAnEntryAndCannotBeRemoved) {
  // mkpath turns the entry path itself into a folder, and the child keeps it from being empty, so
  // a plain folder removal would fail as well.
  ASSERT_TRUE(QDir().mkpath(entry() + "/inside"));
  LoginItem login = item();
  EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
  EXPECT_FALSE(login.setEnabled(false));
  EXPECT_FALSE(login.setEnabled(true));
}

TEST_F(LoginItemTest, DanglingLinkInPlaceOfTheEntryIsRemoved) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(entry()).absolutePath()));
  // The target doesn't exist, so QFileInfo::exists, which follows links, would report nothing here
  // although the link is there to remove.
  ASSERT_TRUE(QFile::link(folder.filePath("missing"), entry()));
  LoginItem login = item();
  EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
  EXPECT_TRUE(login.setEnabled(false));
  EXPECT_FALSE(QFileInfo(entry()).isSymLink());
}

TEST(LoginItemPathTest, EntryLivesInTheUsersAutostartFolder) {
  // An empty variable is treated like an unset one. The test only compares paths and leaves the
  // user's real folder alone.
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + "/.config";
  EXPECT_EQ(LoginItem::defaultEntryPath(), config + "/autostart/app.ashcombe.quillmere.desktop");
  EXPECT_EQ(LoginItem().entryPath(), LoginItem::defaultEntryPath());
}

TEST(DesktopExecTest, QuotesAndEscapesThePathAsDesktopEntriesRequire) {
  struct Case {
    QString program;
    QString exec;
  };
  // Quoting comes first and the string escape second: a dollar sign turns into \$ and then \\$. A
  // percent sign is doubled but doesn't bring on quotes by itself, and a real newline or tab is
  // written as a backslash and a letter.
  const Case cases[] = {
      {"/usr/bin/brimwell", "/usr/bin/brimwell"},
      {"/opt/My Apps/brimwell", R"("/opt/My Apps/brimwell")"},
      {"/tmp/a$b", R"("/tmp/a\\$b")"},
      {R"(/tmp/a\b)", R"("/tmp/a\\\\b")"},
      {R"(/tmp/a"b)", R"("/tmp/a\\"b")"},
      {"/tmp/a`b", R"("/tmp/a\\`b")"},
      {"/tmp/100%/b", "/tmp/100%%/b"},
      {"/tmp/a b%", R"("/tmp/a b%%")"},
      {"/tmp/a;b&c|d", R"("/tmp/a;b&c|d")"},
      {"/tmp/a\nb", R"("/tmp/a\nb")"},
      {"/tmp/a\tb", R"("/tmp/a\tb")"},
      {"/tmp/'q'", R"("/tmp/'q'")"},
      {"/tmp/ünï", "/tmp/ünï"},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.toStdString());
    EXPECT_EQ(desktopExecValue(c.program), c.exec);
  }
}

}  // namespace
}  // namespace brimwell
