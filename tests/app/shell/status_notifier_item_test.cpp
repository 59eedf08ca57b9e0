// The StatusNotifierItem as a panel sees it on the bus: registration, properties, clicks and
// change signals.
#include "app/shell/status_notifier_item.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "app/state/status_summary.h"
#include "core/model/plan.h"
#include "tests/app/shell/fake_watcher.h"
#include "tests/app/shell/test_bus.h"
#include "tests/app/state/state_fixtures.h"

namespace brimwell {
namespace {

using testing::FakeWatcher;
using testing::local;

// Puts a StatusNotifierItem on the test bus and plays both of its partners: a fake watcher that
// records registrations, and a host that reads properties, calls methods and listens for signals.
// Each role has its own connection, though the objects share one thread, so waiting means running
// the event loop. An item can be addressed once its service name is set, which is why the tests
// wait for that first. From there setIcon() and setSummary() feed state in, and the results are
// checked as D-Bus properties, D-Bus signals and the item's own Qt signals.
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// Records the signals of the item that arrive at the host's connection, in order.
class SignalLog : public QObject {
  Q_OBJECT

 public:
  QStringList names;
  QList<QVariantList> arguments;

 public slots:
  // Names and arguments are appended together, so an index into one list fits the other; the
  // change test looks up the arguments of the second and sixth signal that way.
  void received(const QDBusMessage& message) {
    names << message.member();
    arguments << message.arguments();
  }
};

// The summary of a store state: mode 1 with a week of 12,345 tokens and a Claude Code plan.
StatusSummary summaryOfAStoreState(int bar = 1) {
  const Instant now = local(2025, 3, 4, 15);
  // The first two events fall in the last seven days and add up to 950 + 11,395 = 12,345 tokens.
  // The third is from February 20, outside the week, and brings the total to 1,500,000, the 1.5M
  // that the tests expect as the label guide.
  const std::vector<Event> events = {
      testing::event(local(2025, 3, 4, 9), "claude-opus-4-5", Provider::claude,
                     Tokens(950, 0, 0, 0, 0, 0)),
      testing::event(local(2025, 3, 2, 9), "claude-opus-4-5", Provider::claude,
                     Tokens(11'395, 0, 0, 0, 0, 0)),
      testing::event(local(2025, 2, 20, 9), "gpt-5", Provider::codex,
                     Tokens(1'487'655, 0, 0, 0, 0, 0))};
  const MenuReports reports(events, now, testing::newYork());
  std::optional<Snapshot> snapshot = Snapshot{};
  // With 62 percent used, 38 percent is left, and a reset 12,000 seconds ahead is 3h 20m away;
  // both appear in the tooltip. Codex gets no plan, so its line reads "no data".
  snapshot->plans.set(Provider::claude,
                      Plan{std::nullopt, now, {*WindowLimit::make(300, 62, now.advanced(12000))}});
  // The measuring function returns 40 for text ending in M and 30 for other text, so the result
  // does not depend on installed fonts.
  return statusSummary(StatusInputs{.snapshot = snapshot,
                                    .now = now,
                                    .reports = reports,
                                    .period = MenuPeriod::week,
                                    .bar = bar,
                                    .used = false},
                       [](const QString& text) { return text.endsWith(u'M') ? 40.0 : 30.0; });
}

class StatusNotifierItemBusTest : public testing::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    if (IsSkipped()) return;
    // Separate connections make the three roles separate peers with names of their own, as a panel
    // and a program would be.
    watcherBus = connection("watcher");
    hostBus = connection("host");
    itemBus = connection("item");
  }

  // Waits until the watcher has been given `item`'s name `count` times in all.
  static bool registeredWith(const FakeWatcher& watcher, const StatusNotifierItem& item,
                             int count = 1) {
    // The watcher and the item both live in this thread, so neither makes progress unless the wait
    // runs the event loop. The name is tested first because it can still be empty just after
    // construction. The count covers the whole life of the watcher object, so a second
    // registration is awaited with 2, not 1.
    return QTest::qWaitFor(
        [&] {
          return !item.serviceName().isEmpty() &&
                 watcher.registrations.count(item.serviceName()) >= count;
        },
        5000);
  }

  // Reads one property as a host does. The Get reply wraps the value in a D-Bus variant, which is
  // taken off here; structures such as the tooltip still need a qdbus_cast by the caller. A failed
  // call is reported with the property's name and yields an invalid QVariant.
  QVariant property(const StatusNotifierItem& item, const QString& name) {
    const QDBusMessage reply =
        call(hostBus, item.serviceName(), kItemPath, "org.freedesktop.DBus.Properties", "Get",
             {kItemInterface, name});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << name.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply.arguments().value(0).value<QDBusVariant>().variant();
  }

  // The subscriptions name the item's service, so call this after serviceName() is set. A failed
  // ASSERT_TRUE leaves this helper but not the calling test.
  void listen(const StatusNotifierItem& item, SignalLog& log) {
    for (const char* name :
         {"NewTitle", "NewIcon", "NewToolTip", "NewStatus", "XAyatanaNewLabel"}) {
      ASSERT_TRUE(hostBus.connect(item.serviceName(), kItemPath, kItemInterface, name, &log,
                                  SLOT(received(QDBusMessage))));
    }
  }

  QDBusConnection watcherBus{QString()};
  QDBusConnection hostBus{QString()};
  QDBusConnection itemBus{QString()};
};

TEST_F(StatusNotifierItemBusTest, RegistersUnderItsOwnNameWithTheWatcher) {
  FakeWatcher watcher(watcherBus);
  ASSERT_TRUE(watcher.start());
  StatusNotifierItem item(itemBus);
  QSignalSpy registered(&item, &StatusNotifierItem::registered);
  ASSERT_TRUE(registeredWith(watcher, item));
  EXPECT_TRUE(item.serviceName().startsWith(
      QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(getpid())));
  // The watcher records the call before the item has seen the reply, so the signal may have come
  // already or still be due. wait() alone would miss one that came earlier.
  EXPECT_TRUE(registered.count() == 1 || registered.wait(2000));
  EXPECT_EQ(watcher.registrations.size(), 1);
}

TEST_F(StatusNotifierItemBusTest, RegistersWithAWatcherThatComesLaterOrComesBack) {
  StatusNotifierItem item(itemBus);
  // The item takes its bus name without any watcher present; registering is a separate step that
  // can follow later.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item.serviceName().isEmpty(); }, 5000));

  auto watcher = std::make_unique<FakeWatcher>(watcherBus);
  ASSERT_TRUE(watcher->start());
  ASSERT_TRUE(registeredWith(*watcher, item)) << "a panel started after the program";

  watcher->stop();  // the panel restarts
  // The list is copied between stop() and start(), so it holds what the first run of the watcher
  // received. The same object is started again and keeps its entries, hence the count of 2 below.
  const QStringList before = watcher->registrations;
  ASSERT_TRUE(watcher->start());
  ASSERT_TRUE(registeredWith(*watcher, item, 2)) << "registered again with the new watcher";
  EXPECT_EQ(before.size(), 1);
}

TEST_F(StatusNotifierItemBusTest, PropertiesCarryTheIconTextAndTooltip) {
  FakeWatcher watcher(watcherBus);
  ASSERT_TRUE(watcher.start());
  StatusNotifierItem item(itemBus);
  const StatusSummary summary = summaryOfAStoreState();
  item.setIcon(StatusIcon(Qt::white));
  item.setSummary(summary);
  ASSERT_TRUE(registeredWith(watcher, item));

  EXPECT_EQ(property(item, "Category").toString(), "ApplicationStatus");
  EXPECT_EQ(property(item, "Id").toString(), "app.ashcombe.quillmere");
  EXPECT_EQ(property(item, "Title").toString(), "Brimwell");
  EXPECT_EQ(property(item, "Status").toString(), "Active");
  EXPECT_EQ(property(item, "WindowId"), QVariant(0));
  EXPECT_EQ(property(item, "ItemIsMenu"), QVariant(false));
  EXPECT_EQ(property(item, "Menu").value<QDBusObjectPath>().path(), "/MenuBar");
  // The label starts with a space, and the week's 12,345 tokens are shortened to 12.3K.
  EXPECT_EQ(property(item, "XAyatanaLabel").toString(), " 12.3K");
  EXPECT_EQ(property(item, "XAyatanaLabelGuide").toString(), " 1.5M");

  const auto toolTip = qdbus_cast<DBusToolTip>(property(item, "ToolTip").value<QDBusArgument>());
  EXPECT_EQ(toolTip.title, "Brimwell");
  EXPECT_EQ(toolTip.text,
            QStringLiteral("12,345 tokens in the last 7 days\nClaude Code · 38% left · 3h 20m\n"
                           "Codex · no data"));
  // The accessible label is the title and the tooltip's lines joined by a comma and a space, so
  // the two texts have to change together.
  EXPECT_EQ(toolTip.title + ", " + toolTip.text.split('\n').join(", "), summary.accessibleLabel);

  const auto images =
      qdbus_cast<DBusImageList>(property(item, "IconPixmap").value<QDBusArgument>());
  ASSERT_EQ(images.size(), 5);
  // The images come in the order of kStatusIconSizes. The size check is an ASSERT because the
  // pixel reads after the loop index straight into these buffers.
  for (int i = 0; i < 5; ++i) {
    const int pixels = kStatusIconSizes[size_t(i)];
    EXPECT_EQ(images[i].width, pixels);
    EXPECT_EQ(images[i].height, pixels);
    ASSERT_EQ(images[i].pixels.size(), pixels * pixels * 4);
  }
  // ARGB in network byte order: the middle pixel of 48 px lies in an opaque white dot.
  const qsizetype middle = (24 * 48 + 24) * 4;
  // Four bytes per pixel put row 24, column 24 at (24 * 48 + 24) * 4 = 4704. Four 0xff bytes are
  // full alpha and full white.
  EXPECT_EQ(QByteArray(images[4].pixels.constData() + middle, 4), QByteArray("\xff\xff\xff\xff"));
  // Alpha is the first byte of a pixel, so byte 0 is the opacity of the top left corner.
  EXPECT_EQ(images[4].pixels.at(0), 0) << "a transparent corner";

  const QString iconName = property(item, "IconName").toString();
  const QString themePath = property(item, "IconThemePath").toString();
  // The colour is part of the icon name, ffffff for white, so another colour means another name
  // and another file.
  EXPECT_EQ(iconName, "brimwell-ffffff-symbolic");
  EXPECT_EQ(themePath, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                           "/app.ashcombe.quillmere");
  // A host that goes by name finds the icon as this file in the theme path, so it has to exist
  // with the same drawing as the pixmaps' colour.
  QFile svg(themePath + "/" + iconName + ".svg");
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_EQ(svg.readAll(), symbolicSvg(Qt::white));

  // The menu the item names answers on the item's own bus name.
  const QDBusMessage layout = call(hostBus, item.serviceName(), "/MenuBar",
                                   "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
  EXPECT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
}

TEST_F(StatusNotifierItemBusTest, HostsThatReadAllPropertiesAtOnceGetEveryOne) {
  StatusNotifierItem item(itemBus);
  item.setIcon(StatusIcon(Qt::white));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item.serviceName().isEmpty(); }, 5000));
  const QDBusMessage reply = call(hostBus, item.serviceName(), kItemPath,
                                  "org.freedesktop.DBus.Properties", "GetAll", {kItemInterface});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  const auto all = qdbus_cast<QVariantMap>(reply.arguments().value(0).value<QDBusArgument>());
  // Presence is what counts here; a property may be empty, but a host reading them in one go has
  // to find its key.
  for (const char* name :
       {"Category", "Id", "Title", "Status", "WindowId", "IconName", "IconThemePath", "IconPixmap",
        "OverlayIconName", "AttentionIconName", "ToolTip", "ItemIsMenu", "Menu", "XAyatanaLabel",
        "XAyatanaLabelGuide"}) {
    EXPECT_TRUE(all.contains(name)) << name;
  }
}

TEST_F(StatusNotifierItemBusTest, EveryKindOfClickActivatesAtThePointTheHostGives) {
  StatusNotifierItem item(itemBus);
  QSignalSpy activations(&item, &StatusItem::activated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item.serviceName().isEmpty(); }, 5000));
  const QVariantList at{120, 14};
  for (const char* method : {"Activate", "SecondaryActivate", "ContextMenu"}) {
    const QDBusMessage reply =
        call(hostBus, item.serviceName(), kItemPath, kItemInterface, method, at);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method;
  }
  // A scroll is answered without error but does not activate, which the count of four below
  // confirms: three positioned clicks plus the Ayatana one.
  EXPECT_EQ(call(hostBus, item.serviceName(), kItemPath, kItemInterface, "Scroll",
                 {3, QStringLiteral("vertical")})
                .type(),
            QDBusMessage::ReplyMessage);
  // The middle click of hosts with the Ayatana extension carries a time, not a position.
  EXPECT_EQ(call(hostBus, item.serviceName(), kItemPath, kItemInterface,
                 "XAyatanaSecondaryActivate", {uint(1234)})
                .type(),
            QDBusMessage::ReplyMessage);
  ASSERT_EQ(activations.count(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(activations[i].at(0).toPoint(), QPoint(120, 14));
  EXPECT_TRUE(activations[3].at(0).toPoint().isNull()) << "the cursor stands in";
}

TEST_F(StatusNotifierItemBusTest, AnActivationRightAfterTheHostOpenedTheMenuIsThatSameClick) {
  StatusNotifierItem item(itemBus);
  QSignalSpy activations(&item, &StatusItem::activated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item.serviceName().isEmpty(); }, 5000));
  // Id 0 is the menu's root, so these events report the opening and closing of the menu as a
  // whole.
  const auto menuEvent = [&](const char* event) {
    call(hostBus, item.serviceName(), "/MenuBar", "com.canonical.dbusmenu", "Event",
         {0, QString::fromLatin1(event), QVariant::fromValue(QDBusVariant(0)), 0u});
  };
  const auto activate = [&] {
    call(hostBus, item.serviceName(), kItemPath, kItemInterface, "Activate", {10, 10});
  };
  menuEvent("opened");  // the press opened the menu; the release activates
  activate();
  // The Activate that follows "opened" is swallowed; otherwise one click would both show the menu
  // and activate the item.
  EXPECT_EQ(activations.count(), 0);
  call(hostBus, item.serviceName(), kItemPath, kItemInterface, "SecondaryActivate", {10, 10});
  EXPECT_EQ(activations.count(), 1) << "a middle click is never the menu's";
  menuEvent("closed");
  activate();
  // Once the menu is reported closed, Activate counts again: one from the middle click and one
  // from this call.
  EXPECT_EQ(activations.count(), 2);
}

TEST_F(StatusNotifierItemBusTest, AcceptsTheActivationTokenBeforeTheClick) {
  StatusNotifierItem item(itemBus);
  QSignalSpy tokens(&item, &StatusItem::activationTokenProvided);
  QSignalSpy activations(&item, &StatusItem::activated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item.serviceName().isEmpty(); }, 5000));
  // As GNOME's AppIndicator extension calls them: the token, then the click.
  const QDBusMessage token =
      call(hostBus, item.serviceName(), kItemPath, kItemInterface, "ProvideXdgActivationToken",
           {QStringLiteral("gnome-shell/Brimwell/4242-0-host_TIME1234")});
  ASSERT_EQ(token.type(), QDBusMessage::ReplyMessage) << token.errorMessage().toStdString();
  // This call starts after the token call has been answered, so the token is known by the time the
  // click arrives.
  call(hostBus, item.serviceName(), kItemPath, kItemInterface, "Activate", {10, 10});
  ASSERT_EQ(tokens.count(), 1);
  EXPECT_EQ(tokens[0].at(0).toString(), "gnome-shell/Brimwell/4242-0-host_TIME1234");
  EXPECT_EQ(activations.count(), 1);
}

TEST_F(StatusNotifierItemBusTest, ChangeSignalsOnlyWhenSomethingChanged) {
  StatusNotifierItem item(itemBus);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item.serviceName().isEmpty(); }, 5000));
  SignalLog log;
  // Listening starts before the first setter, so the signals for the initial icon and summary are
  // in the log as well.
  listen(item, log);

  const StatusSummary counts = summaryOfAStoreState(1);
  item.setIcon(StatusIcon(Qt::white));
  item.setSummary(counts);
  item.setIcon(StatusIcon(Qt::white));  // nothing new
  item.setSummary(counts);
  StatusSummary sameText = counts;  // another width measure gives another guide width only
  // The guide width is not among the item's properties or signal arguments, so a change in it
  // alone must stay silent.
  sameText.guideWidth += 10;
  item.setSummary(sameText);
  StatusSummary otherLine = counts;  // the tooltip changes, the label does not
  otherLine.tooltip.append("Totals may be incomplete.");
  item.setSummary(otherLine);
  item.setIcon(StatusIcon(Qt::black));
  item.setSummary(summaryOfAStoreState(0));  // no text: the label changes, the tooltip too
  // Signals of one sender arrive in order, so once the last is in, all are; a moment more
  // shows that no extra one follows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.names.size() >= 7; }, 5000));
  QTest::qWait(100);
  // The first icon gives one signal and the first summary two; the repeats and the new width give
  // none. The longer tooltip adds one, the black icon one and the summary without text two, which
  // makes seven. NewTitle and NewStatus are listened for as well and must not appear.
  EXPECT_EQ(log.names, QStringList({"NewIcon", "XAyatanaNewLabel", "NewToolTip", "NewToolTip",
                                    "NewIcon", "XAyatanaNewLabel", "NewToolTip"}));
  ASSERT_EQ(log.arguments.size(), 7);
  // The label signal carries the new label and its guide, so a host need not read them back.
  EXPECT_EQ(log.arguments[1], QVariantList({QStringLiteral(" 12.3K"), QStringLiteral(" 1.5M")}));
  // With bar 0 there is no text to show, and the guide is emptied along with the label so that no
  // room is kept for it.
  EXPECT_EQ(log.arguments[5], QVariantList({QString(), QString()}));
}

}  // namespace
}  // namespace brimwell

#include "status_notifier_item_test.moc"
