// The settings sheet: its texts, the pickers, the index line, rebuilding and the login item.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/dashboard/preferences_presenter.h"
#include "app/product.h"
#include "app/shell/login_item_toggle.h"
#include "tests/app/kit/menu_fixture.h"
#include "tests/app/shell/scripted_login_item.h"

namespace brimwell {
namespace {

using testing::ScriptedLoginItem;

// The wording of the two messages is the login item procedure's (and tested with it).
const QString kFailed = QString::fromUtf16(kLoginItemFailed);
const QString kCheck = QString::fromUtf16(kLoginItemCheck);

// The autostart entry's file name in any configuration folder.
const QString kEntry = QStringLiteral("autostart/app.ashcombe.quillmere.desktop");

// A presenter whose login item is never the user's: a scripted one that reports the item
// as not registered and accepts every change.
class PreferencesPresenterTest : public testing::MenuFixture {
 protected:
  // The base constructor has already made the store here. The presenter gets a plain pointer, so a
  // test that calls makeStore() again must hand over the new store as well.
  PreferencesPresenterTest() { presenter.setStore(store.get()); }

  // Events for a snapshot of `count` responses.
  std::vector<Event> events(int count) const {
    std::vector<Event> list;
    for (int i = 0; i < count; ++i) {
      // Puts the events one second apart, oldest first and all before now: a count of 3 gives now
      // - 3, now - 2 and now - 1. A count of 0 gives an empty list.
      list.push_back(testing::event(Instant{now().seconds - count + i}));
    }
    return list;
  }

  std::shared_ptr<ScriptedLoginItem> loginItem =
      std::make_shared<ScriptedLoginItem>(true, LoginItemStatus::notRegistered);
  // Must stay declared after loginItem, because members are initialized in declaration order and
  // this initializer reads it.
  PreferencesPresenter presenter{loginItem};
};

// Sets an environment variable for the life of the guard, then puts the old value back.
class ScopedEnvironment {
 public:
  // The old state is read in the initializer list, before the body overwrites the variable. Only
  // the pointer to the name is kept, so the name must outlive the guard, as a string literal does.
  ScopedEnvironment(const char* name, const QByteArray& value)
      : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnvironment() {
    // qgetenv returns an empty array both for an unset variable and for an empty one, so the
    // separate flag is needed to restore each of them correctly.
    if (m_had) {
      qputenv(m_name, m_old);
    } else {
      qunsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

TEST_F(PreferencesPresenterTest, TextsOfTheSheet) {
  EXPECT_EQ(presenter.title(), "Brimwell Settings");
  EXPECT_EQ(presenter.generalHeader(), "General");
  EXPECT_EQ(presenter.appearanceLabel(), "Appearance");
  EXPECT_EQ(presenter.barLabel(), "Menu bar");
  EXPECT_EQ(presenter.usedLabel(), "Usage indicators");
  EXPECT_EQ(presenter.autoLabel(), "Refresh every minute");
  EXPECT_EQ(presenter.loginLabel(), "Open at login");
  EXPECT_EQ(presenter.localDataHeader(), "Local data");
  EXPECT_EQ(presenter.historyNote(),
            "History includes tokens recorded on this computer. Subscription limits may "
            "include activity on other devices.");
  EXPECT_EQ(presenter.indexNote(),
            "The local index stores usage counts, dates, models and anonymous identifiers. It "
            "excludes conversation text and project paths.");
  EXPECT_EQ(presenter.rebuildLabel(), "Rebuild Index");
  EXPECT_EQ(presenter.okLabel(), "OK");
  EXPECT_EQ(presenter.appearanceOptions(), (QStringList{"System", "Light", "Dark"}));
  EXPECT_EQ(presenter.barOptions(),
            (QStringList{"Icon only", "Icon and token count", "Icon and most-used limit"}));
  EXPECT_EQ(presenter.usedOptions(), (QStringList{"Remaining", "Used"}));
}

TEST_F(PreferencesPresenterTest, FooterNamesTheBuildsVersion) {
  // BRIMWELL_VERSION has to be a string literal macro: it is joined to the text before it at
  // compile time. Two dots mean three parts, as in 2.10.3.
  EXPECT_EQ(presenter.version(), QStringLiteral("Brimwell " BRIMWELL_VERSION));
  EXPECT_EQ(QStringLiteral(BRIMWELL_VERSION).count(u'.'), 2) << "CMake's PROJECT_VERSION";
  EXPECT_EQ(shortVersion(nullptr), "1.0") << "a build that declares no version";
  EXPECT_EQ(shortVersion(""), "1.0");
  EXPECT_EQ(shortVersion("2.10.3"), "2.10.3");
}

TEST_F(PreferencesPresenterTest, WithoutASnapshotTheCountsAreAbsentAndRebuildWaitsForTheLoad) {
  EXPECT_FALSE(presenter.hasCounts());
  EXPECT_TRUE(presenter.counts().isEmpty());
  EXPECT_TRUE(presenter.rebuildEnabled()) << "nothing is running yet";

  QSignalSpy counts(&presenter, &PreferencesPresenter::countsChanged);
  QSignalSpy rebuild(&presenter, &PreferencesPresenter::rebuildEnabledChanged);
  // Holding the index closed keeps the load from finishing, so the running state can be checked.
  // It must be opened again before settle().
  index.close();
  store->refresh(false);
  EXPECT_FALSE(presenter.rebuildEnabled()) << "the first load is running";
  EXPECT_FALSE(presenter.hasCounts());
  EXPECT_EQ(counts.count(), 0);
  EXPECT_EQ(rebuild.count(), 1);

  index.open();
  settle();
  EXPECT_TRUE(presenter.hasCounts());
  // Zero files and zero responses still make a line. The counts are absent only while no snapshot
  // has arrived, not when the numbers are zero.
  EXPECT_EQ(presenter.counts(), QString::fromUtf16(u"0 files · 0 responses"));
  EXPECT_TRUE(presenter.rebuildEnabled());
  EXPECT_EQ(counts.count(), 1);
  // One signal came when the load disabled the button and a second when its end enabled it again.
  EXPECT_EQ(rebuild.count(), 2);
}

TEST_F(PreferencesPresenterTest, CountsLineSaysFilesAndResponses) {
  struct Case {
    int64_t files;
    int responses;
    const char16_t* text;
  };
  // Neighbouring rows must produce different texts, because each pass expects exactly one
  // countsChanged. The rows cover singular and plural on either side, zero, and the thousands
  // separator.
  const Case cases[] = {
      {1, 1, u"1 file · 1 response"},   {12, 1204, u"12 files · 1,204 responses"},
      {2, 1, u"2 files · 1 response"},  {1, 2, u"1 file · 2 responses"},
      {0, 0, u"0 files · 0 responses"},
  };
  uint64_t revision = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.files << " files, " << c.responses << " responses");
    index.set(events(c.responses), ++revision);
    // The file count is set in the snapshot directly, since the events determine only the
    // responses. The init-capture copies the number, so the stored function does not depend on the
    // loop variable.
    index.adjust([files = c.files](Snapshot& snapshot) { snapshot.files = files; });
    // A new spy for each case starts at zero, so the expected count is 1 every time and not a
    // running total.
    QSignalSpy changed(&presenter, &PreferencesPresenter::countsChanged);
    refreshAndSettle();
    EXPECT_TRUE(presenter.hasCounts());
    EXPECT_EQ(presenter.counts(), QString::fromUtf16(c.text));
    EXPECT_EQ(changed.count(), 1);
  }
  // Called without a presenter or a snapshot, which allows a file count in the millions without
  // building any events.
  EXPECT_EQ(PreferencesPresenter::countsText(1'234'567, 0),
            QString::fromUtf16(u"1,234,567 files · 0 responses"));
}

TEST_F(PreferencesPresenterTest, RefreshWithTheSameCountsNotifiesNothing) {
  index.set(events(3), 2);
  refreshAndSettle();
  // The spies are attached after the first refresh, whose change from no counts to some would
  // otherwise be recorded.
  QSignalSpy counts(&presenter, &PreferencesPresenter::countsChanged);
  QSignalSpy appearance(&presenter, &PreferencesPresenter::appearanceChanged);
  QSignalSpy bar(&presenter, &PreferencesPresenter::barChanged);
  QSignalSpy used(&presenter, &PreferencesPresenter::usedChanged);
  QSignalSpy login(&presenter, &PreferencesPresenter::loginItemChanged);
  refreshAndSettle();
  EXPECT_EQ(counts.count(), 0);
  EXPECT_EQ(appearance.count() + bar.count() + used.count() + login.count(), 0);
}

TEST_F(PreferencesPresenterTest, RebuildIndexRunsAFullRefresh) {
  refreshAndSettle();
  presenter.rebuildIndex();
  EXPECT_TRUE(store->rebuilding());
  // These checks must come before settle(), while the rebuild is still in progress.
  EXPECT_FALSE(presenter.rebuildEnabled()) << "no second rebuild while this one runs";
  settle();
  // The recorded flags tell the two kinds of refresh apart: false from the ordinary one at the
  // start, true from rebuildIndex().
  EXPECT_EQ(index.calls(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(presenter.rebuildEnabled());
}

TEST_F(PreferencesPresenterTest, MenuBarPickerStoresEachMode) {
  EXPECT_EQ(presenter.barIndex(), 1) << "icon and token count until something is stored";
  QSignalSpy bar(&presenter, &PreferencesPresenter::barChanged);
  QSignalSpy appearance(&presenter, &PreferencesPresenter::appearanceChanged);
  QSignalSpy used(&presenter, &PreferencesPresenter::usedChanged);
  int redraws = 0;
  store->updateStatus = [&] { ++redraws; };
  // The order matters: the mode starts at 1, so going to 0, 2 and back to 1 makes every step a
  // real change. That is what the three signals and three redraws below rely on.
  for (int mode : {0, 2, 1}) {
    SCOPED_TRACE(mode);
    presenter.setBarIndex(mode);
    EXPECT_EQ(store->bar(), mode);
    // Read from the settings and not through the store, to show that the choice was written and
    // not merely held in memory.
    EXPECT_EQ(settings->value("bar").toInt(), mode);
    EXPECT_EQ(presenter.barIndex(), mode);
  }
  EXPECT_EQ(bar.count(), 3);
  EXPECT_EQ(redraws, 3) << "the status item follows each change";

  presenter.setBarIndex(3);
  presenter.setBarIndex(-1);
  EXPECT_EQ(store->bar(), 1) << "only the offered modes";
  EXPECT_EQ(bar.count(), 3);
  EXPECT_EQ(appearance.count(), 0);
  EXPECT_EQ(used.count(), 0);
}

TEST_F(PreferencesPresenterTest, StoredModeOutsideTheOptionsSelectsNone) {
  // The preferences must be written before makeStore(), so that the new store starts from them.
  // The presenter then has to be pointed at that store.
  usePreferences("[General]\nbar=7\n");
  makeStore();
  presenter.setStore(store.get());
  EXPECT_EQ(store->bar(), 7);
  // The store keeps the 7 it read, while the picker shows no selection. Choosing an offered mode
  // replaces it and notifies once, as a normal change does.
  EXPECT_EQ(presenter.barIndex(), -1);
  QSignalSpy bar(&presenter, &PreferencesPresenter::barChanged);
  presenter.setBarIndex(0);
  EXPECT_EQ(presenter.barIndex(), 0);
  EXPECT_EQ(bar.count(), 1);
}

TEST_F(PreferencesPresenterTest, UsageIndicatorsPickerStoresUsedOrRemaining) {
  EXPECT_EQ(presenter.usedIndex(), 0);
  QSignalSpy used(&presenter, &PreferencesPresenter::usedChanged);
  presenter.setUsedIndex(1);
  EXPECT_TRUE(store->used());
  EXPECT_TRUE(settings->value("used").toBool());
  EXPECT_EQ(presenter.usedIndex(), 1);
  presenter.setUsedIndex(1);
  presenter.setUsedIndex(2);
  // Of the three calls so far only the first counts: the second repeats the current value, and
  // index 2 is past the two options.
  EXPECT_EQ(used.count(), 1);
  presenter.setUsedIndex(0);
  EXPECT_FALSE(store->used());
  EXPECT_EQ(presenter.usedIndex(), 0);
  EXPECT_EQ(used.count(), 2);
}

TEST_F(PreferencesPresenterTest, AppearancePickerStoresAndAppliesEachMode) {
  std::vector<AppearanceMode> applied;
  store->applyAppearance = [&](AppearanceMode mode) { applied.push_back(mode); };
  QSignalSpy appearance(&presenter, &PreferencesPresenter::appearanceChanged);
  struct Case {
    int index;
    AppearanceMode mode;
    const char* stored;
  };
  // System is both the default and the last case, so each pass changes the mode. Starting with
  // system would give one signal fewer.
  for (const Case& c :
       {Case{2, AppearanceMode::dark, "dark"}, Case{1, AppearanceMode::light, "light"},
        Case{0, AppearanceMode::system, "system"}}) {
    SCOPED_TRACE(c.stored);
    presenter.setAppearanceIndex(c.index);
    EXPECT_EQ(store->appearance(), c.mode);
    EXPECT_EQ(settings->value("appearance").toString(), c.stored);
    EXPECT_EQ(presenter.appearanceIndex(), c.index);
  }
  EXPECT_EQ(appearance.count(), 3);
  // Compares the whole sequence, so a missing, repeated or misordered call of the hook fails the
  // test.
  EXPECT_EQ(applied,
            (std::vector{AppearanceMode::dark, AppearanceMode::light, AppearanceMode::system}));
  presenter.setAppearanceIndex(3);
  EXPECT_EQ(appearance.count(), 3);
}

TEST_F(PreferencesPresenterTest, FollowsChangesMadeElsewhere) {
  QSignalSpy appearance(&presenter, &PreferencesPresenter::appearanceChanged);
  QSignalSpy used(&presenter, &PreferencesPresenter::usedChanged);
  // Goes through the store and not the presenter: the presenter must pass on the store's changes,
  // whoever makes them. Dark is index 2 in the options.
  store->setAppearance(AppearanceMode::dark);
  store->setUsed(true);
  EXPECT_EQ(presenter.appearanceIndex(), 2);
  EXPECT_EQ(presenter.usedIndex(), 1);
  EXPECT_EQ(appearance.count(), 1);
  EXPECT_EQ(used.count(), 1);
}

// No setStore() call is made, so the getters have to supply defaults and the setters have to do
// nothing. Rebuilding is disabled here, whereas a presenter with an idle store offers it.
TEST(PreferencesWithoutStoreTest, ShowsTheDefaultsAndChangesNothing) {
  auto loginItem = std::make_shared<ScriptedLoginItem>(true, LoginItemStatus::notRegistered);
  PreferencesPresenter presenter(loginItem);
  EXPECT_EQ(presenter.appearanceIndex(), 0);
  EXPECT_EQ(presenter.barIndex(), 1);
  EXPECT_EQ(presenter.usedIndex(), 0);
  EXPECT_FALSE(presenter.hasCounts());
  EXPECT_FALSE(presenter.rebuildEnabled());
  presenter.setBarIndex(2);
  presenter.setAppearanceIndex(1);
  presenter.rebuildIndex();
  EXPECT_EQ(presenter.barIndex(), 1);
  EXPECT_EQ(presenter.appearanceIndex(), 0);
}

TEST(PreferencesLoginItemTest, SwitchShowsTheOutcomeOfEachRequest) {
  using enum LoginItemStatus;
  struct Case {
    const char* what;
    LoginItemStatus before;
    bool succeeds;
    LoginItemStatus after;
    bool requested;
    bool shown;
    QString message;
  };
  // The status after the request decides the switch, and the message depends on both results. A
  // failed request gives kFailed; a successful one gives kCheck if the status differs from what
  // was asked, otherwise nothing. In the third row the request succeeds but the item stays
  // unregistered, so the switch is off and kCheck shows.
  const Case cases[] = {
      {"turned on", notRegistered, true, enabled, true, true, ""},
      {"turned off", enabled, true, notRegistered, false, false, ""},
      {"turned on, but the desktop still does not start it", notRegistered, true, notRegistered,
       true, false, kCheck},
      {"turned off, but the entry is still there", enabled, true, enabled, false, true, kCheck},
      {"turning off failed: the switch stays on", enabled, false, enabled, false, true, kFailed},
      {"turning on failed: the switch springs back", notRegistered, false, notRegistered, true,
       false, kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The constructor takes the status after the request ahead of the one before it, the reverse
    // of the table's columns.
    auto service = std::make_shared<ScriptedLoginItem>(c.succeeds, c.after, c.before);
    PreferencesPresenter presenter(service);
    EXPECT_EQ(presenter.openAtLogin(), c.before == enabled) << "read when the sheet opens";
    EXPECT_FALSE(presenter.hasLoginMessage());

    QSignalSpy changed(&presenter, &PreferencesPresenter::loginItemChanged);
    presenter.requestOpenAtLogin(c.requested);
    // Exactly one request with the wanted value: the presenter neither retries nor undoes a change
    // by itself.
    EXPECT_EQ(service->requests, std::vector<bool>{c.requested});
    EXPECT_EQ(presenter.openAtLogin(), c.shown);
    EXPECT_EQ(presenter.loginMessage(), c.message);
    EXPECT_EQ(presenter.hasLoginMessage(), !c.message.isEmpty());
    EXPECT_EQ(changed.count(), 1) << "even unchanged, so the flipped switch shows the state";
  }
}

TEST(PreferencesLoginItemTest, EveryFailureSpringsTheSwitchBackAndASuccessClearsTheMessage) {
  // The autostart folder's place is taken by a regular file until the user clears it.
  QTemporaryDir folder;
  QFile blocker(folder.filePath("autostart"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Uses the real LoginItem on a temporary path. The entry belongs in a folder named autostart,
  // which cannot be created while a file of that name exists.
  PreferencesPresenter presenter(
      std::make_shared<LoginItem>(folder.filePath(kEntry), "/usr/bin/brimwell"));
  presenter.requestOpenAtLogin(true);
  EXPECT_EQ(presenter.loginMessage(), kFailed);

  // Attached after the first failure, so it sees only the second one, where neither the state nor
  // the message differs from before.
  QSignalSpy changed(&presenter, &PreferencesPresenter::loginItemChanged);
  presenter.requestOpenAtLogin(true);
  EXPECT_EQ(presenter.loginMessage(), kFailed);
  EXPECT_FALSE(presenter.openAtLogin());
  EXPECT_EQ(changed.count(), 1) << "nothing changed, but the switch the user flipped springs back";

  // With the blocking file gone the same presenter succeeds, without being created anew.
  ASSERT_TRUE(blocker.remove());
  presenter.requestOpenAtLogin(true);
  EXPECT_TRUE(presenter.openAtLogin());
  EXPECT_FALSE(presenter.hasLoginMessage());
  EXPECT_EQ(changed.count(), 2);
}

TEST(PreferencesLoginItemTest, WritesAndRemovesTheUsersAutostartEntry) {
  QTemporaryDir config;
  // Must be set before a presenter is constructed, since the default login item finds its entry
  // through this variable. Being declared after the folder, the guard restores the variable before
  // the folder is deleted.
  const ScopedEnvironment environment("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  const QString entry = config.filePath(kEntry);
  {
    PreferencesPresenter presenter;  // the real autostart entry of this configuration
    EXPECT_FALSE(presenter.openAtLogin());
    presenter.requestOpenAtLogin(true);
    EXPECT_TRUE(presenter.openAtLogin());
    EXPECT_FALSE(presenter.hasLoginMessage());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The line breaks on both sides make this match a whole Exec line, not a part of a longer one.
    // The expected program is the running test executable.
    EXPECT_TRUE(
        text.contains("\nExec=" + desktopExecValue(QCoreApplication::applicationFilePath()) + "\n"))
        << text.toStdString();
  }
  // The first presenter is gone by now, so the entry on disk is the only thing that can carry the
  // state over.
  PreferencesPresenter reopened;
  EXPECT_TRUE(reopened.openAtLogin()) << "the next opening reads the entry";
  reopened.requestOpenAtLogin(false);
  EXPECT_FALSE(reopened.openAtLogin());
  EXPECT_FALSE(reopened.hasLoginMessage());
  // Turning the item off deletes the entry; it does not leave a disabled file behind.
  EXPECT_FALSE(QFileInfo::exists(entry));
}

TEST(PreferencesLoginItemTest, AutostartFolderThatCannotExistFailsAndKeepsTheSwitch) {
  // A regular file where the configuration folder should be: creating the autostart folder
  // under it fails for every user, root included.
  QTemporaryDir folder;
  QFile blocker(folder.filePath("config"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const ScopedEnvironment environment("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()));

  PreferencesPresenter presenter;
  EXPECT_FALSE(presenter.openAtLogin());
  QSignalSpy changed(&presenter, &PreferencesPresenter::loginItemChanged);
  presenter.requestOpenAtLogin(true);
  EXPECT_FALSE(presenter.openAtLogin());
  EXPECT_EQ(presenter.loginMessage(), kFailed);
  EXPECT_EQ(changed.count(), 1);
  // The failed attempt must not have replaced or removed the file that stood in its way.
  EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}

}  // namespace
}  // namespace brimwell
