// The status item's menu as a panel reads it over com.canonical.dbusmenu: layout, revision,
// update signals and clicks.
#include "app/shell/status_menu.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/app/shell/test_bus.h"

namespace brimwell {
namespace {

// Exports a StatusMenu on one connection of the test bus and plays the panel on another, so calls,
// replies and signals cross the bus between them. The fixture gives the menu five entries whose
// commands append a word to a shared list, and one of them, Refresh, asks a shared flag whether it
// is enabled. Tests flip that flag, let the menu notice through revalidate() or AboutToShow, and
// compare the layout, the signals and the list of commands run. Item ids are the entry positions
// counted from 1, with 0 for the root.
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Records the menu's signals that arrive at the host's connection, in order.
class MenuSignals : public QObject {
  Q_OBJECT

 public:
  QStringList names;
  QList<QVariantList> arguments;

 public slots:
  // Taking the whole QDBusMessage lets one slot serve signals of any signature. Both lists grow
  // together, so names[i] belongs to arguments[i].
  void received(const QDBusMessage& message) {
    names << message.member();
    arguments << message.arguments();
  }
};

class StatusMenuBusTest : public testing::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    // GTEST_SKIP returns from BusTest::SetUp() alone, so without this check the override would go
    // on and connect to whatever session bus is there.
    if (IsSkipped()) return;
    // QtDBus can marshal a custom type only after its registration, and the EventGroup test sends
    // a list of its own.
    registerDBusMenuTypes();
    hostBus = connection("host");
    menuBus = connection("menu");
    menu = std::make_unique<StatusMenu>(menuBus);
    // An entry is a label, a command and an optional enabled test; the empty one becomes the
    // separator. The ids are Open 1, Refresh 2, separator 3, Settings 4 and Quit 5.
    menu->setEntries({
        {"Open Brimwell", [this] { ran << "open"; }, {}},
        {"Refresh", [this] { ran << "refresh"; }, [this] { return !loading; }},
        {},
        {"Settings…", [this] { ran << "settings"; }, {}},
        {"Quit Brimwell", [this] { ran << "quit"; }, {}},
    });
  }

  // The menu is addressed by the unique name of its connection, so the fixture has no service name
  // to claim.
  QDBusMessage callMenu(const QString& method, const QVariantList& arguments) {
    return call(hostBus, menuBus.baseService(), kStatusMenuPath, kMenuInterface, method, arguments);
  }

  // GetLayout(0, -1, all properties) as a host asks at start: the revision and the root.
  std::pair<uint, DBusMenuLayout> layout() {
    const QDBusMessage reply = callMenu("GetLayout", {0, -1, QStringList()});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The layout is a structure, so it arrives still marshalled and has to be cast. An error reply
    // leaves the revision at 0, which the tests' revision checks would notice.
    return {reply.arguments().value(0).toUInt(),
            qdbus_cast<DBusMenuLayout>(reply.arguments().value(1).value<QDBusArgument>())};
  }

  // An index past the end gives a default layout instead of reading out of bounds, so a missing
  // child shows up as a failed comparison.
  static DBusMenuLayout child(const DBusMenuLayout& layout, int index) {
    return layout.children.value(index).value<DBusMenuLayout>();
  }

  // QDBusConnection has no default constructor; these start as unconnected placeholders until
  // SetUp() assigns the real ones.
  QDBusConnection hostBus{QString()};
  QDBusConnection menuBus{QString()};
  std::unique_ptr<StatusMenu> menu;
  // Refresh is enabled while this is false. The menu reads it through the entry's test, so
  // changing it sends no signal by itself.
  bool loading = false;
  QStringList ran;
};

TEST_F(StatusMenuBusTest, LayoutListsTheEntriesUnderASubmenuRoot) {
  const auto [revision, root] = layout();
  EXPECT_GT(revision, 0u);
  EXPECT_EQ(root.id, 0);
  EXPECT_EQ(root.properties.value("children-display").toString(), "submenu");
  ASSERT_EQ(root.children.size(), 5);
  QStringList labels;
  for (int i = 0; i < 5; ++i) {
    const DBusMenuLayout item = child(root, i);
    EXPECT_EQ(item.id, i + 1);
    // A separator is told apart by its type, so a dash takes the place of its label and keeps the
    // order comparable in one list.
    labels << (item.properties.value("type") == "separator"
                   ? QStringLiteral("—")
                   : item.properties.value("label").toString());
  }
  EXPECT_EQ(labels, QStringList({"Open Brimwell", "Refresh", "—", "Settings…", "Quit Brimwell"}));
  EXPECT_EQ(child(root, 1).properties.value("enabled"), QVariant(true));

  // Hosts that ask for some properties only, or for one item, get just those.
  const QDBusMessage some = callMenu("GetLayout", {2, 0, QStringList{"label"}});
  // The request was for id 2 with depth 0 and the label alone, hence no enabled property and no
  // children here.
  const auto refresh = qdbus_cast<DBusMenuLayout>(some.arguments().value(1).value<QDBusArgument>());
  EXPECT_EQ(refresh.properties, QVariantMap({{"label", "Refresh"}}));
  EXPECT_TRUE(refresh.children.isEmpty());
  // Five entries give ids up to 5, so 9 is unknown and the call fails as a whole, unlike
  // GetGroupProperties below.
  EXPECT_EQ(callMenu("GetLayout", {9, -1, QStringList()}).type(), QDBusMessage::ErrorMessage);

  // The ids are wrapped as QList<int> to travel as an array of integers; a plain QVariantList
  // would go out as an array of variants.
  const QDBusMessage group = callMenu("GetGroupProperties", {QVariant::fromValue(QList<int>{4, 9}),
                                                             QStringList{"label", "enabled"}});
  const auto items =
      qdbus_cast<DBusMenuItemList>(group.arguments().value(0).value<QDBusArgument>());
  ASSERT_EQ(items.size(), 1) << "the unknown id is left out";
  EXPECT_EQ(items[0].id, 4);
  EXPECT_EQ(items[0].properties.value("label").toString(), "Settings…");

  const QDBusMessage property = callMenu("GetProperty", {5, QStringLiteral("label")});
  // GetProperty answers with a D-Bus variant, so the value is unwrapped twice.
  EXPECT_EQ(property.arguments().value(0).value<QDBusVariant>().variant().toString(),
            "Quit Brimwell");
  const QDBusMessage properties =
      call(hostBus, menuBus.baseService(), kStatusMenuPath, "org.freedesktop.DBus.Properties",
           "GetAll", {kMenuInterface});
  const auto all = qdbus_cast<QVariantMap>(properties.arguments().value(0).value<QDBusArgument>());
  EXPECT_EQ(all.value("Version").toUInt(), 3u);
  EXPECT_EQ(all.value("Status").toString(), "normal");
}

TEST_F(StatusMenuBusTest, DisablingRefreshChangesTheRevisionAndTellsTheHost) {
  MenuSignals log;
  // Subscribing comes before the first change, as a signal sent earlier would be lost.
  for (const char* name : {"LayoutUpdated", "ItemsPropertiesUpdated"}) {
    ASSERT_TRUE(hostBus.connect(menuBus.baseService(), kStatusMenuPath, kMenuInterface, name, &log,
                                SLOT(received(QDBusMessage))));
  }
  const uint before = layout().first;
  EXPECT_FALSE(menu->revalidate()) << "nothing changed yet";

  loading = true;
  EXPECT_TRUE(menu->revalidate());
  const auto [after, root] = layout();
  EXPECT_GT(after, before);
  EXPECT_EQ(child(root, 1).properties.value("enabled"), QVariant(false));

  ASSERT_TRUE(QTest::qWaitFor([&] { return log.names.size() >= 2; }, 5000));
  // The order is part of the check: the changed properties first, then the new layout revision.
  EXPECT_EQ(log.names, QStringList({"ItemsPropertiesUpdated", "LayoutUpdated"}));
  const auto updated =
      qdbus_cast<DBusMenuItemList>(log.arguments[0].value(0).value<QDBusArgument>());
  ASSERT_EQ(updated.size(), 1);
  EXPECT_EQ(updated[0].id, 2);
  // Just the property that changed is sent, not the label along with it.
  EXPECT_EQ(updated[0].properties, QVariantMap({{"enabled", false}}));
  // The arguments are the revision that GetLayout reported and the root's id 0, so reading the
  // layout in between did not raise the revision again.
  EXPECT_EQ(log.arguments[1], QVariantList({after, 0}));

  // AboutToShow revalidates too: a host that opens the menu sees the current state.
  loading = false;
  const QDBusMessage shown = callMenu("AboutToShow", {0});
  // True tells the host that the layout changed and should be read again; the test itself made no
  // revalidate() call this time.
  EXPECT_EQ(shown.arguments().value(0), QVariant(true));
  EXPECT_EQ(child(layout().second, 1).properties.value("enabled"), QVariant(true));
}

TEST_F(StatusMenuBusTest, ClickedRunsTheCommandOfAnEnabledEntryOnly) {
  const QVariant noData = QVariant::fromValue(QDBusVariant(0));
  for (int id : {1, 4, 5}) {
    const QDBusMessage reply = callMenu("Event", {id, QStringLiteral("clicked"), noData, 0u});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << id;
  }
  // A hover is answered without error but runs nothing: the list below has no "refresh" although
  // that entry is enabled here.
  EXPECT_EQ(callMenu("Event", {2, QStringLiteral("hovered"), noData, 0u}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(callMenu("Event", {42, QStringLiteral("clicked"), noData, 0u}).type(),
            QDBusMessage::ErrorMessage);
  // The wait allows for commands that run after the reply has gone out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 3; }, 5000));
  EXPECT_EQ(ran, QStringList({"open", "settings", "quit"}));

  loading = true;  // Refresh is disabled: a click the host sent meanwhile does nothing
  ran.clear();
  // One event for the disabled Refresh, one for the enabled Open and one for an id that does not
  // exist.
  DBusMenuEventList events{{2, "clicked", QDBusVariant(0), 0},
                           {1, "clicked", QDBusVariant(0), 0},
                           {7, "clicked", QDBusVariant(0), 0}};
  const QDBusMessage group = callMenu("EventGroup", {QVariant::fromValue(events)});
  ASSERT_EQ(group.type(), QDBusMessage::ReplyMessage) << group.errorMessage().toStdString();
  // The reply lists unknown ids, so 7 comes back; a click on the disabled id 2 is dropped without
  // being reported.
  EXPECT_EQ(qdbus_cast<QList<int>>(group.arguments().value(0).value<QDBusArgument>()),
            QList<int>({7}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 5000));
  // The extra moment gives a wrongly run "refresh" time to show up before the list is compared.
  QTest::qWait(50);
  EXPECT_EQ(ran, QStringList({"open"}));
}

}  // namespace
}  // namespace brimwell

#include "status_menu_test.moc"
