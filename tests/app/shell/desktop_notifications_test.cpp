// The desktop notification sender against a notification service of the test's own, and
// against none.
#include "app/shell/desktop_notifications.h"

#include <memory>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/product.h"
#include "tests/app/shell/fake_notification_server.h"
#include "tests/app/shell/test_bus.h"

namespace brimwell {
namespace {

using testing::FakeNotificationServer;

class DesktopNotificationsBusTest : public testing::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    if (IsSkipped()) return;
    server = std::make_unique<FakeNotificationServer>(connection("server"));
    ASSERT_TRUE(server->start());
    sender = std::make_unique<DesktopNotifications>(connection("app"));
  }

  // Sends and waits until the service has the call and the sender its answer.
  const FakeNotificationServer::Call& show(const QString& group, bool critical = false) {
    const qsizetype before = server->calls.size();
    sender->send({group, QStringLiteral("Codex: weekly limit 90% used"),
                  QStringLiteral("Resets in 2d, on Friday at 3:40 PM."), critical});
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->calls.size() > before; }, 5000));
    // The answer travels back on the bus; a round trip of the app's own makes sure it is in.
    QTest::qWait(50);
    return server->calls.last();
  }

  std::unique_ptr<FakeNotificationServer> server;
  std::unique_ptr<DesktopNotifications> sender;
};

TEST_F(DesktopNotificationsBusTest, NotifyNamesTheAppItsEntryItsActionsAndTheUrgency) {
  const FakeNotificationServer::Call normal = show(QStringLiteral("codex|10080|1|"));
  EXPECT_EQ(normal.appName, "Brimwell");
  EXPECT_EQ(normal.replacesId, 0u);
  EXPECT_FALSE(normal.appIcon.isEmpty());
  EXPECT_EQ(normal.summary, "Codex: weekly limit 90% used");
  EXPECT_EQ(normal.body, "Resets in 2d, on Friday at 3:40 PM.");
  EXPECT_EQ(normal.actions, QStringList({"default", "Show Limits", "open", "Open Brimwell"}));
  EXPECT_EQ(normal.hints.value("desktop-entry").toString(), QLatin1String(productID));
  EXPECT_EQ(normal.hints.value("urgency").toInt(), 1);
  EXPECT_EQ(normal.expireTimeout, -1);

  EXPECT_EQ(show(QStringLiteral("codex|300|1|"), true).hints.value("urgency").toInt(), 2);
}

TEST_F(DesktopNotificationsBusTest, AWindowsNotificationReplacesItsLastUntilThatIsClosed) {
  const uint first = show(QStringLiteral("claude|300|1|")).id;
  EXPECT_EQ(show(QStringLiteral("claude|300|1|")).replacesId, first);
  EXPECT_EQ(show(QStringLiteral("claude|10080|1|")).replacesId, 0u);

  server->close(first);
  QTest::qWait(100);
  EXPECT_EQ(show(QStringLiteral("claude|300|1|")).replacesId, 0u);
}

TEST_F(DesktopNotificationsBusTest, ItsActionsAskForTheSummaryOrTheWindow) {
  const uint id = show(QStringLiteral("claude|300|1|")).id;
  QSignalSpy summary(sender.get(), &NotificationSender::summaryRequested);
  QSignalSpy window(sender.get(), &NotificationSender::windowRequested);

  server->invoke(id, QStringLiteral("default"));
  ASSERT_TRUE(summary.wait(5000));
  server->invoke(id, QStringLiteral("open"));
  ASSERT_TRUE(window.wait(5000));
  // Another program's notification is not ours to act on.
  server->invoke(id + 100, QStringLiteral("default"));
  QTest::qWait(200);
  EXPECT_EQ(summary.count(), 1);
  EXPECT_EQ(window.count(), 1);
}

TEST_F(DesktopNotificationsBusTest, WithoutAServiceNothingIsShownAndNothingFails) {
  server.reset();
  sender->send({QStringLiteral("claude|300|1|"),
                QStringLiteral("Claude Code: 5-hour limit 90% used"), QString(), false});
  QTest::qWait(300);
  // A service that starts later gets the next notification as a new one.
  server = std::make_unique<FakeNotificationServer>(connection("later"));
  ASSERT_TRUE(server->start());
  EXPECT_EQ(show(QStringLiteral("claude|300|1|")).replacesId, 0u);
  EXPECT_EQ(server->calls.size(), 1);
}

}  // namespace
}  // namespace brimwell
