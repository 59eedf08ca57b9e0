// The limit notifications run against the store: sent once per refresh and tick, their keys in
// the preferences, across a restart.
#include "app/shell/limit_notifier.h"

#include <cmath>
#include <memory>

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/shell/notification_sender.h"
#include "app/state/preferences.h"
#include "tests/app/state/store_fixture.h"

namespace brimwell {
namespace {

class RecordingSender : public NotificationSender {
 public:
  void send(const DesktopNotification& notification) override { sent << notification; }
  QList<DesktopNotification> sent;
};

class LimitNotifierTest : public testing::StoreFixture {
 protected:
  // A Claude Code plan observed now whose 5-hour window, `used` percent full, resets in an
  // hour and a half.
  void reportFiveHour(double used) {
    const Instant now{clock.load()};
    index.adjust([now, used](Snapshot& snapshot) {
      snapshot.plans.set(Provider::claude,
                         Plan{std::nullopt, now, {{300, used, now.advanced(5400), std::nullopt}}});
    });
  }

  void start() {
    makeStore();
    notifier = std::make_unique<LimitNotifier>(*store, *settings, sender, testing::newYork);
  }

  // A refresh published, and the check it schedules made.
  void refresh() {
    refreshAndSettle();
    QCoreApplication::processEvents();
  }

  RecordingSender sender;
  std::unique_ptr<LimitNotifier> notifier;
};

TEST_F(LimitNotifierTest, ANotificationGoesOutOnceAndARestartDoesNotRepeatIt) {
  reportFiveHour(95);
  start();
  refresh();
  ASSERT_EQ(sender.sent.size(), 1);
  EXPECT_EQ(sender.sent[0].summary, "Claude Code: 5-hour limit 5% left");
  EXPECT_EQ(sender.sent[0].body, "Resets in 1h 30m, at 4:30 PM.");
  EXPECT_FALSE(sender.sent[0].critical);
  refresh();
  EXPECT_EQ(sender.sent.size(), 1);

  // A new run over the same preferences.
  notifier.reset();
  start();
  refresh();
  EXPECT_EQ(sender.sent.size(), 1);
  EXPECT_EQ(Preferences(*settings).notified().size(), 2u);  // the threshold and the pace
}

TEST_F(LimitNotifierTest, TheThresholdIsTheStoresAndAResetComesWithTheClock) {
  reportFiveHour(80);
  start();
  store->setNotifyAt(75);
  refresh();
  ASSERT_EQ(sender.sent.size(), 1);
  EXPECT_EQ(sender.sent[0].summary, "Claude Code: 5-hour limit 20% left");

  reportFiveHour(100);
  refresh();
  ASSERT_EQ(sender.sent.size(), 2);
  EXPECT_TRUE(sender.sent[1].critical);
  EXPECT_EQ(sender.sent[1].group, sender.sent[0].group);

  // No refresh: the minute's tick alone finds the window's reset come.
  setClock(Instant{clock.load()}.advanced(5400));
  store->tick();
  QCoreApplication::processEvents();
  ASSERT_EQ(sender.sent.size(), 3);
  EXPECT_EQ(sender.sent[2].summary, "Claude Code: 5-hour limit has reset.");
}

TEST_F(LimitNotifierTest, NotificationsTurnedOffAreRecordedAndNotShownLater) {
  reportFiveHour(100);
  start();
  store->setNotifyAt(0);
  refresh();
  EXPECT_TRUE(sender.sent.isEmpty());
  store->setNotifyAt(90);
  QCoreApplication::processEvents();
  refresh();
  EXPECT_TRUE(sender.sent.isEmpty());
}

// A used-up window an earlier run told of, no longer in any plan: nothing the item shows
// changes when it resets, yet an idle store wakes for it, and the reset is told.
TEST_F(LimitNotifierTest, AnIdleStoreWakesForAUsedUpWindowsReset) {
  usePreferences("[General]\nmanual=true\n");
  const Instant reset = Instant{clock.load()}.advanced(2700);
  Preferences(*settings).setNotified({{Provider::codex, 10080, std::nullopt,
                                       std::llround(reset.unixSeconds()), LimitEvent::full}});
  start();
  store->start();
  store->setWindowShown(false);
  refresh();
  ASSERT_EQ(store->nextWakeUp(), reset.advanced(0.25));

  setClock(store->nextWakeUp());
  QMetaObject::invokeMethod(store->findChild<QTimer*>("minuteTimer"), "timeout");
  QCoreApplication::processEvents();
  ASSERT_EQ(sender.sent.size(), 1);
  EXPECT_EQ(sender.sent[0].summary, "Codex: weekly limit has reset.");
}

}  // namespace
}  // namespace brimwell
