// Wake, time zone and midnight as reasons to refresh; the session test bus plays the system
// bus, with fake logind and timedated peers.
#include "app/shell/system_events.h"

#include <memory>

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/app/shell/test_bus.h"
#include "tests/app/state/state_fixtures.h"

namespace brimwell {
namespace {

using testing::local;

// Builds the signals of logind and timedated by hand, sends them to a SystemEvents from peers on
// the test bus, and counts the refreshNeeded signals that follow. The fixture claims both service
// names before it creates SystemEvents, whose clock reads an Instant that the tests move. A sleep
// signal carries true before sleeping and false after waking, and the latter is the one that
// refreshes. The last test does without a bus and changes the zone link on disk instead.
QDBusMessage prepareForSleep(bool start) {
  QDBusMessage signal = QDBusMessage::createSignal(
      "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
  signal << start;
  return signal;
}

// PropertiesChanged carries the interface, the new values and the names of properties whose value
// is not sent. A zone change can be announced in either of the last two, so tests fill one or the
// other.
QDBusMessage timeDateChanged(const QVariantMap& changed, const QStringList& invalidated = {}) {
  QDBusMessage signal = QDBusMessage::createSignal(
      "/org/freedesktop/timedate1", "org.freedesktop.DBus.Properties", "PropertiesChanged");
  signal << QStringLiteral("org.freedesktop.timedate1") << changed << invalidated;
  return signal;
}

class SystemEventsBusTest : public testing::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    if (IsSkipped()) return;
    login = connection("logind");
    // Owning this name is what makes the peer's signals count; the impostor test sends the same
    // ones without it.
    ASSERT_TRUE(login.registerService("org.freedesktop.login1"));
    timedate = connection("timedated");
    ASSERT_TRUE(timedate.registerService("org.freedesktop.timedate1"));
    events = std::make_unique<SystemEvents>(SystemEvents::Sources{
        .systemBus = connection("app"),
        .zoneFile = folder.filePath("localtime"),
        .clock = [this] { return *clock; },
        .calendar = testing::newYork,
    });
    // Without the subscription the tests that expect no refresh would pass for the wrong reason,
    // so setup stops here.
    ASSERT_TRUE(events->listensToSystemBus());
    refreshes = std::make_unique<QSignalSpy>(events.get(), &SystemEvents::refreshNeeded);
  }

  // Sends `signal` from `peer` and expects `expected` refreshes to follow it.
  void expectRefreshes(QDBusConnection& peer, const QDBusMessage& signal, int expected) {
    // Counting from here lets a test call this helper several times with one spy.
    const int before = refreshes->count();
    ASSERT_TRUE(peer.send(signal));
    if (expected > 0)
      (void)QTest::qWaitFor([&] { return refreshes->count() >= before + expected; }, 3000);
    // The extra time lets a surplus refresh show up; when none is expected, it is the whole wait.
    QTest::qWait(100);
    EXPECT_EQ(refreshes->count() - before, expected);
  }

  QTemporaryDir folder;
  std::shared_ptr<Instant> clock = std::make_shared<Instant>(local(2025, 3, 4, 15));
  QDBusConnection login{QString()};
  QDBusConnection timedate{QString()};
  std::unique_ptr<SystemEvents> events;
  std::unique_ptr<QSignalSpy> refreshes;
};

TEST_F(SystemEventsBusTest, WakingUpRefreshesAndAimsTheMidnightTimerAgain) {
  expectRefreshes(login, prepareForSleep(true), 0);  // going to sleep
  *clock = local(2025, 3, 7, 9);                     // and waking days later
  expectRefreshes(login, prepareForSleep(false), 1);
  // Waking on March 7 at 9:00 moves the target to the midnight starting March 8, plus a quarter
  // second. A target kept from before the sleep would still be March 5.
  EXPECT_EQ(events->dayChangeTimer().target(), local(2025, 3, 8, 0).advanced(0.25));
}

TEST_F(SystemEventsBusTest, ATimeZoneChangeRefreshesOtherTimeSettingsDoNot) {
  expectRefreshes(timedate, timeDateChanged({{"Timezone", "Europe/Berlin"}}), 1);
  expectRefreshes(timedate, timeDateChanged({}, {"Timezone"}), 1);
  expectRefreshes(timedate, timeDateChanged({{"NTP", true}}), 0);
}

TEST_F(SystemEventsBusTest, SignalsFromPeersWithoutTheServiceNameAreIgnored) {
  QDBusConnection impostor = connection("impostor");
  expectRefreshes(impostor, prepareForSleep(false), 0);
  expectRefreshes(impostor, timeDateChanged({{"Timezone", "Europe/Berlin"}}), 0);
}

TEST(SystemEventsTest, WithoutASystemBusTheZoneFileAndMidnightStillWork) {
  QTemporaryDir folder;
  const QString zone = folder.filePath("localtime");
  ASSERT_TRUE(QFile::link("/usr/share/zoneinfo/America/New_York", zone));
  // Declared before the events object, whose clock refers to it, so it outlives that object.
  Instant now = local(2025, 3, 4, 15);
  SystemEvents events(SystemEvents::Sources{
      .systemBus = QDBusConnection(QStringLiteral("never-connected")),
      .zoneFile = zone,
      .clock = [&] { return now; },
      .calendar = testing::newYork,
  });
  EXPECT_FALSE(events.listensToSystemBus());
  EXPECT_EQ(events.dayChangeTimer().target(), local(2025, 3, 5, 0).advanced(0.25));
  QSignalSpy refreshes(&events, &SystemEvents::refreshNeeded);
  // The clock moves before the link does, because the new target is worked out from it when the
  // change is noticed.
  now = local(2025, 3, 6, 10);  // the zone changes some days later
  ASSERT_TRUE(QFile::remove(zone));
  ASSERT_TRUE(QFile::link("/usr/share/zoneinfo/Europe/Berlin", zone));
  ASSERT_TRUE(refreshes.wait(5000));
  // March 6 at 10:00 leads to the midnight of March 7. It is New York's midnight although the link
  // names Berlin, since the calendar is injected.
  EXPECT_EQ(events.dayChangeTimer().target(), local(2025, 3, 7, 0).advanced(0.25));
}

}  // namespace
}  // namespace brimwell
