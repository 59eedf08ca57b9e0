// Which status item the desktop gets, and how the choice follows the panel.
#include "app/shell/status_item_factory.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/shell/status_notifier_item.h"
#include "app/shell/tray_icon_item.h"
#include "tests/app/shell/fake_watcher.h"
#include "tests/app/shell/test_bus.h"

namespace brimwell {
namespace {

using testing::FakeWatcher;

class StatusItemFactoryBusTest : public testing::BusTest {
 protected:
  // Runs the event loop until the factory has chosen a kind, and returns false if it is still
  // undecided after five seconds.
  static bool decided(StatusItemFactory& factory) {
    return QTest::qWaitFor([&] { return factory.kind() != TrayKind::undecided; }, 5000);
  }
};

TEST_F(StatusItemFactoryBusTest, WithAWatcherTheItemIsOurStatusNotifierItem) {
  FakeWatcher watcher(connection("watcher"));
  ASSERT_TRUE(watcher.start());
  // The callback answers whether an XEmbed tray can be used. It says yes here, so the test also
  // shows that a watcher is preferred to it.
  StatusItemFactory factory(connection("app"), [] { return true; });
  QSignalSpy changes(&factory, &StatusItemFactory::changed);
  EXPECT_EQ(factory.kind(), TrayKind::undecided);
  EXPECT_EQ(factory.item(), nullptr);
  factory.start();
  ASSERT_TRUE(decided(factory));
  EXPECT_EQ(factory.kind(), TrayKind::statusNotifier);
  EXPECT_NE(qobject_cast<StatusNotifierItem*>(factory.item()), nullptr);
  // One change only: the factory goes straight to its choice and does not announce an XEmbed tray
  // on the way.
  EXPECT_EQ(changes.count(), 1);
  // The registration travels over the bus and may arrive after the kind is decided, so it is
  // waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.registrations.size() == 1; }, 5000));
}

TEST_F(StatusItemFactoryBusTest, WithoutAWatcherOffX11ThereIsNoItem) {
  StatusItemFactory factory(connection("app"), [] { return false; });
  factory.start();
  ASSERT_TRUE(decided(factory));
  EXPECT_EQ(factory.kind(), TrayKind::none);
  EXPECT_EQ(factory.item(), nullptr);
}

TEST_F(StatusItemFactoryBusTest, XEmbedTrayFirstThenAWatcherAppears) {
  StatusItemFactory factory(connection("app"), [] { return true; });
  factory.start();
  ASSERT_TRUE(decided(factory));
  EXPECT_EQ(factory.kind(), TrayKind::xembed);
  // A QPointer turns null when its object is deleted, which lets the test see the tray icon go
  // without touching a dangling pointer.
  QPointer<StatusItem> tray = factory.item();
  ASSERT_NE(qobject_cast<TrayIconItem*>(tray.data()), nullptr);

  // Created after the first decision, so the wait below can end only on the switch to the watcher.
  QSignalSpy changes(&factory, &StatusItemFactory::changed);
  FakeWatcher watcher(connection("watcher"));
  ASSERT_TRUE(watcher.start());
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_EQ(factory.kind(), TrayKind::statusNotifier);
  EXPECT_NE(qobject_cast<StatusNotifierItem*>(factory.item()), nullptr);
  // The old item may outlive the change signal for a moment, so its deletion is waited for and not
  // checked at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return tray.isNull(); }, 2000)) << "the tray icon goes";
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.registrations.size() == 1; }, 5000));
}

TEST_F(StatusItemFactoryBusTest, WatcherLeavingAndComingBackKeepsTheSameItem) {
  FakeWatcher watcher(connection("watcher"));
  ASSERT_TRUE(watcher.start());
  StatusItemFactory factory(connection("app"), [] { return false; });
  factory.start();
  ASSERT_TRUE(decided(factory));
  StatusItem* item = factory.item();
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registrations.size() == 1; }, 5000));

  QSignalSpy changes(&factory, &StatusItemFactory::changed);
  watcher.stop();
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_EQ(factory.kind(), TrayKind::none) << "the window must be the way in meanwhile";
  // The item stays although nothing shows it, so a non-null item() does not mean there is an icon;
  // kind() tells that.
  EXPECT_EQ(factory.item(), item);

  ASSERT_TRUE(watcher.start());
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_EQ(factory.kind(), TrayKind::statusNotifier);
  EXPECT_EQ(factory.item(), item);
  // The list had one entry before the watcher left, so a second one means the kept item registered
  // again by itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.registrations.size() == 2; }, 5000));
}

TEST(StatusItemFactoryTest, WithoutASessionBusOnlyTheXEmbedTrayIsAskedFor) {
  int asked = 0;
  StatusItemFactory factory(QDBusConnection(QStringLiteral("never-connected")), [&] {
    ++asked;
    return false;
  });
  factory.start();
  // Checked right after start() with no event loop run: without a bus there is no watcher to wait
  // for, so the decision must be immediate.
  EXPECT_EQ(factory.kind(), TrayKind::none);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace brimwell
