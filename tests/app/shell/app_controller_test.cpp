// The whole shell as it runs: clicks that come over the bus, the keys of the window menu, and
// closing down with the window open.
#include "app/shell/app_controller.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCursor>
#include <QDBusMessage>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/product.h"
#include "app/state/store.h"
#include "tests/app/shell/fake_notification_server.h"
#include "tests/app/shell/fake_watcher.h"
#include "tests/app/shell/test_bus.h"

Q_IMPORT_QML_PLUGIN(BrimwellPlugin)

namespace brimwell {
namespace {

using testing::FakeNotificationServer;
using testing::FakeWatcher;

// The controller over the test environment's home (no session logs), with a stand-in for the
// panel's watcher on the private bus. The controller speaks on the default session
// connection, which under the bus runner is the private bus too.
class AppControllerBusTest : public testing::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    if (IsSkipped()) return;
    watcher = std::make_unique<FakeWatcher>(connection("watcher"));
    ASSERT_TRUE(watcher->start());
    host = connection("host");
    controller = std::make_unique<AppController>();
    controller->launch();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !watcher->registrations.isEmpty(); }, 10'000))
        << "the status item registers with the watcher";
    ASSERT_NE(dashboard(), nullptr);
  }
  void TearDown() override {
    controller.reset();
    watcher.reset();
    BusTest::TearDown();
  }

  // The application's windows: the frameless popover, and the dashboard.
  static QQuickWindow* window(bool frameless) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      auto* quick = qobject_cast<QQuickWindow*>(window);
      if (quick != nullptr && quick->flags().testFlag(Qt::FramelessWindowHint) == frameless) {
        return quick;
      }
    }
    return nullptr;
  }
  static QQuickWindow* popover() { return window(true); }
  static QQuickWindow* dashboard() { return window(false); }
  static bool popoverShown() { return popover() != nullptr && popover()->isVisible(); }

  // A host's click on the item, as panels send it.
  void activate(int x, int y) {
    const QDBusMessage reply =
        call(host, watcher->registrations.first(), QStringLiteral("/StatusNotifierItem"),
             QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"), {x, y});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }

  // Ctrl+1 in `window`, once it has the keyboard (shortcuts act in the focused window).
  static void pressCtrl1(QQuickWindow* window) {
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([window] { return window->isActive(); }, 5000));
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
  }

  std::unique_ptr<FakeWatcher> watcher;
  QDBusConnection host{QString()};
  std::unique_ptr<AppController> controller;
};

// The offscreen screen reports no panels, so the pointer at the click places the popover, not
// the point the host passes (waybar passes one relative to its icon).
TEST_F(AppControllerBusTest, AClickOnTheItemOpensThePopoverUnderItAndASecondClosesIt) {
  ASSERT_FALSE(popoverShown());
  QCursor::setPos(400, 10);
  activate(8, 17);
  ASSERT_TRUE(QTest::qWaitFor(popoverShown, 5000)) << "the host's click reaches the popover";
  const QRect frame = popover()->geometry();
  EXPECT_GE(frame.top(), 10) << "below the pointer";
  EXPECT_LE(std::abs(frame.center().x() - 400), 1) << "centred under it";

  activate(8, 17);
  EXPECT_TRUE(QTest::qWaitFor([] { return !popoverShown(); }, 5000));
}

TEST_F(AppControllerBusTest, Ctrl1OpensThePopoverFromTheDashboardAndClosesItFromThePopover) {
  QCursor::setPos(400, 10);
  activate(400, 10);
  ASSERT_TRUE(QTest::qWaitFor(popoverShown, 5000));
  activate(400, 10);
  ASSERT_TRUE(QTest::qWaitFor([] { return !popoverShown(); }, 5000));

  pressCtrl1(dashboard());
  ASSERT_TRUE(QTest::qWaitFor(popoverShown, 5000)) << "the menu's Show Menu Bar Summary";
  EXPECT_LE(std::abs(popover()->geometry().center().x() - 400), 1)
      << "under the item where it was last clicked";
  // The popover has the keyboard now; the same keys close it.
  pressCtrl1(popover());
  EXPECT_TRUE(QTest::qWaitFor([] { return !popoverShown(); }, 5000));
}

// The store ticks every minute only while a window is on screen.
TEST_F(AppControllerBusTest, TheStoreKnowsWhetherAWindowIsOnScreen) {
  const Store* store = Store::create(nullptr, nullptr);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([] { return dashboard()->isVisible(); }, 5000));
  EXPECT_TRUE(store->windowShown());
  dashboard()->hide();
  EXPECT_FALSE(store->windowShown());

  QCursor::setPos(400, 10);
  activate(400, 10);
  ASSERT_TRUE(QTest::qWaitFor(popoverShown, 5000));
  EXPECT_TRUE(store->windowShown());
  activate(400, 10);
  ASSERT_TRUE(QTest::qWaitFor([] { return !popoverShown(); }, 5000));
  EXPECT_FALSE(store->windowShown());
}

// The controller over a home whose Claude Code status says the 5-hour window is 95% used,
// with a notification service on the bus. The preferences are the test environment's, so the
// keys an earlier run stored are cleared first.
class AppControllerNotificationsBusTest : public AppControllerBusTest {
 protected:
  void SetUp() override {
    if (qgetenv("BRIMWELL_TEST_BUS") != "1") GTEST_SKIP() << "needs the private test bus";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QFile status(home.filePath(QStringLiteral(".claude.json")));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.write(QStringLiteral(R"({"cachedUsageUtilization":{"fetchedAtMs":%1,"utilization":)"
                                R"({"five_hour":{"utilization":95,"resets_at":"%2"}}}})")
                     .arg(now.toMSecsSinceEpoch())
                     .arg(now.addSecs(5400).toString(Qt::ISODate))
                     .toUtf8());
    status.close();
    m_home = qgetenv("HOME");
    m_cache = qgetenv("XDG_CACHE_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    openPreferences()->remove(QStringLiteral("notified"));
    server = std::make_unique<FakeNotificationServer>(connection("notifications"));
    ASSERT_TRUE(server->start());
    AppControllerBusTest::SetUp();
  }
  void TearDown() override {
    controller.reset();
    server.reset();
    qputenv("HOME", m_home);
    qputenv("XDG_CACHE_HOME", m_cache);
    openPreferences()->remove(QStringLiteral("notified"));
    AppControllerBusTest::TearDown();
  }

  QTemporaryDir home;
  std::unique_ptr<FakeNotificationServer> server;

 private:
  QByteArray m_home;
  QByteArray m_cache;
};

TEST_F(AppControllerNotificationsBusTest, ANotificationsActionsOpenThePopoverOrTheWindow) {
  ASSERT_TRUE(QTest::qWaitFor([this] { return !server->calls.isEmpty(); }, 20'000))
      << "the first refresh finds the window over the threshold";
  EXPECT_EQ(server->calls[0].summary, "Claude Code: 5-hour limit 5% left");
  const uint id = server->calls[0].id;

  ASSERT_FALSE(popoverShown());
  server->invoke(id, QStringLiteral("default"));
  ASSERT_TRUE(QTest::qWaitFor(popoverShown, 5000)) << "a click on the notification";

  popover()->hide();
  dashboard()->hide();
  server->invoke(id, QStringLiteral("open"));
  ASSERT_TRUE(QTest::qWaitFor([] { return dashboard()->isVisible(); }, 5000))
      << "its Open Brimwell button";
  EXPECT_EQ(server->calls.size(), 1);
}

TEST_F(AppControllerBusTest, EndsQuietlyWithTheWindowOpen) {
  ASSERT_TRUE(QTest::qWaitFor([] { return dashboard()->isVisible(); }, 5000));
  // Quitting ends the event loop with the window still shown; the controller goes with it.
  controller.reset();
  EXPECT_EQ(dashboard(), nullptr);
}

}  // namespace
}  // namespace brimwell
