// The window menu's validation in every state of the store, and where its commands go.
#include <QSignalSpy>

#include "app/shell/shell_commands.h"
#include "tests/app/kit/menu_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;

class ShellCommandsTest : public testing::MenuFixture {
 protected:
  // The first two actions count their calls in the fixture's counters; the last two stay empty,
  // which lets a test run a command that has nothing behind it.
  ShellCommandsTest()
      : commands(*store,
                 ShellCommands::Actions{[this] { ++presented; }, [this] { ++toggled; }, {}, {}}) {}

  // Holds the three answers together so that one comparison checks a whole menu state, in the
  // order refresh, export, settings.
  struct Menu {
    bool refresh, exportCsv, settings;
    friend bool operator==(const Menu&, const Menu&) = default;
  };
  Menu menu() const {
    return {commands.refreshEnabled(), commands.exportEnabled(), commands.settingsEnabled()};
  }

  int presented = 0;
  int toggled = 0;
  ShellCommands commands;
};

TEST_F(ShellCommandsTest, ValidatesTheMenuInEveryState) {
  EXPECT_EQ(menu(), (Menu{true, false, true})) << "nothing to export before the first refresh";

  index.set({event(local(2025, 3, 4, 9))}, 1);
  // Closing the index holds the refresh in progress, so the loading state can be checked; opening
  // it and settling lets the refresh finish.
  index.close();
  store->refresh(false);
  EXPECT_EQ(menu(), (Menu{false, false, true})) << "first refresh running";
  index.open();
  settle();
  EXPECT_EQ(menu(), (Menu{true, true, true}));

  QSignalSpy validation(&commands, &ShellCommands::validationChanged);
  store->setShowPreferences(true);
  EXPECT_EQ(menu(), (Menu{false, false, false})) << "the settings sheet is open";
  store->setShowPreferences(false);
  // Opening and closing the sheet must each announce a change; more signals are accepted, since a
  // repeated validation does no harm to this check.
  EXPECT_GE(validation.count(), 2);

  index.close();
  store->refresh(true);
  // Export goes off during a rebuild even though the earlier refresh had brought a response to
  // export.
  EXPECT_EQ(menu(), (Menu{false, false, true})) << "rebuilding";
  index.open();
  settle();

  store->select(Provider::codex);
  EXPECT_EQ(menu(), (Menu{true, false, true})) << "no responses in the selected period";
}

TEST_F(ShellCommandsTest, CommandsReachTheWindowAndTheStore) {
  commands.openSettings();
  EXPECT_EQ(presented, 1);
  EXPECT_TRUE(store->showPreferences());
  store->setShowPreferences(false);

  // The sheet was closed just before, so the empty store alone is what holds the export back, and
  // the count stays at the 1 left by openSettings().
  commands.exportUsage();
  EXPECT_EQ(presented, 1) << "nothing to export: the window is not brought up";

  commands.toggleSummary();
  EXPECT_EQ(toggled, 1);
  commands.hideWindow();  // no action installed: nothing happens
  EXPECT_EQ(commands.version(), QStringLiteral("Brimwell ") + BRIMWELL_VERSION);
}

TEST_F(ShellCommandsTest, StatusMenuRunsTheWindowMenusCommandsValidatedAlike) {
  // The list is taken once, before the store changes: the entries' callbacks must read the state
  // when called, not when the list was made. Indexes follow the labels below, with the empty
  // label, 2, between Refresh and Settings.
  const QList<StatusMenuEntry> entries = commands.statusMenu();
  QStringList labels;
  for (const StatusMenuEntry& entry : entries) labels << entry.label;
  ASSERT_EQ(labels, QStringList({"Open Brimwell", "Refresh", "", "Settings…", "Quit Brimwell"}));
  // An entry without a callback for its state counts as enabled, so that is checked before calling
  // it.
  const auto enabled = [&](int i) { return !entries[i].enabled || entries[i].enabled(); };

  index.set({event(local(2025, 3, 4, 9))}, 1);
  index.close();
  store->refresh(false);
  EXPECT_FALSE(enabled(1)) << "Refresh while loading";
  EXPECT_EQ(enabled(1), commands.refreshEnabled());
  index.open();
  settle();
  EXPECT_TRUE(enabled(1));

  entries[3].run();  // Settings…
  EXPECT_EQ(presented, 1);
  EXPECT_TRUE(store->showPreferences());
  EXPECT_FALSE(enabled(3)) << "the settings sheet is open";
  EXPECT_FALSE(enabled(1));
  store->setShowPreferences(false);

  entries[0].run();  // Open Brimwell
  EXPECT_EQ(presented, 2);
  EXPECT_TRUE(enabled(0) && enabled(4));
}

}  // namespace
}  // namespace brimwell
