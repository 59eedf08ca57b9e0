// The decision of the limit notifications, and their words.
#include "app/state/limit_notifications.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "app/state/limit_notification_text.h"
#include "tests/app/state/state_fixtures.h"

namespace brimwell {
namespace {

using testing::local;
using testing::newYork;

// Friday 2025-01-10, 2:20 PM in New York. The 5-hour window resets at 3:40 PM, 1h 20m from
// now: 73 % of it has run.
const Instant kNow = local(2025, 1, 10, 14, 20);
const Instant kFiveHourReset = local(2025, 1, 10, 15, 40);

WindowLimit fiveHour(double used, Instant reset = kFiveHourReset) {
  return WindowLimit{300, used, reset, std::nullopt};
}

// A weekly window that resets `days` days from now (so 1 − days/7 of it has run).
WindowLimit weekly(double used, double days) {
  return WindowLimit{10080, used, kNow.advanced(days * 86400), std::nullopt};
}

// One provider's plan as its source reported it.
struct Reported {
  Provider provider;
  Plan plan;
};

Reported plans(Provider provider, std::vector<WindowLimit> windows,
               Instant observed = kNow.advanced(-60)) {
  return {provider, Plan{std::nullopt, observed, std::move(windows)}};
}

std::vector<NotificationKey> keys(Provider provider, const WindowLimit& window,
                                  std::initializer_list<LimitEvent> events) {
  std::vector<NotificationKey> result;
  for (LimitEvent event : events) result.push_back(NotificationKey::of(provider, window, event));
  return result;
}

NotificationDecision decide(const Reported& reported, const std::vector<NotificationKey>& sent,
                            Instant now = kNow, NotificationSettings settings = {90, true, true}) {
  ProviderMap<Plan> map{};
  map.set(reported.provider, reported.plan);
  return notificationsDue(map, sent, now, settings, newYork());
}

std::vector<std::string> summaries(const NotificationDecision& decision) {
  std::vector<std::string> texts;
  for (const LimitNotification& notification : decision.due) texts.push_back(notification.summary);
  return texts;
}

bool recorded(const NotificationDecision& decision, const NotificationKey& key) {
  for (const NotificationKey& kept : decision.keys) {
    if (kept == key) return true;
  }
  return false;
}

TEST(LimitNotificationsTest, DecisionTable) {
  struct Case {
    const char* name;
    WindowLimit window;
    std::vector<LimitEvent> sent;
    int threshold;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      // 89.9% with 93% of the week run: below the threshold, at an even pace.
      {"below the threshold", weekly(89.9, 0.5), {}, 90, {}},
      {"at the threshold", fiveHour(90), {}, 90, {"Claude Code: 5-hour limit 90% used"}},
      {"above it, first seen (crossed while not running)",
       fiveHour(93),
       {},
       90,
       {"Claude Code: 5-hour limit 93% used"}},
      {"above it, already told", weekly(93, 0.25), {LimitEvent::threshold}, 90, {}},
      {"the lower threshold", fiveHour(80), {}, 75, {"Claude Code: 5-hour limit 80% used"}},
      {"threshold and 100% in one refresh: only 100%",
       fiveHour(100),
       {},
       90,
       {"Claude Code: 5-hour limit 100% used"}},
      {"100% after the threshold",
       fiveHour(100),
       {LimitEvent::threshold},
       90,
       {"Claude Code: 5-hour limit 100% used"}},
      {"100% already told", fiveHour(100), {LimitEvent::threshold, LimitEvent::full}, 90, {}},
      {"warnings off", fiveHour(100), {}, 0, {}},
      {"nothing smaller after 100%, even once turned on",
       fiveHour(100),
       {LimitEvent::full},
       75,
       {}},
      // Pace: 80% used with 73% run out goes empty in 55 minutes, before the 3:40 PM reset.
      {"pace runs out before the reset",
       fiveHour(80),
       {},
       90,
       {"Claude Code: at this pace the 5-hour limit runs out in about 55 minutes, before it "
        "resets at 3:40 PM."}},
      {"pace already told", fiveHour(80), {LimitEvent::pace}, 90, {}},
      // 95% runs out in 11.6 minutes, 97% in 6.8.
      {"pace more than 10 minutes away",
       fiveHour(95),
       {LimitEvent::threshold},
       90,
       {"Claude Code: at this pace the 5-hour limit runs out in about 10 minutes, before it "
        "resets at 3:40 PM."}},
      {"pace 10 minutes away or less", fiveHour(97), {LimitEvent::threshold}, 90, {}},
      {"an even pace", fiveHour(70), {}, 90, {}},
      // A day of seven has run: 40% is fast, but too little to judge by; 60% is not.
      {"pace below 50%", weekly(40, 6), {}, 90, {}},
      {"pace at 60% of a young week",
       weekly(60, 6),
       {},
       90,
       {"Claude Code: at this pace the weekly limit runs out in about 16 hours, before it "
        "resets on Thursday."}},
  };
  for (const Case& c : cases) {
    std::vector<NotificationKey> sent;
    for (LimitEvent event : c.sent)
      sent.push_back(NotificationKey::of(Provider::claude, c.window, event));
    const NotificationDecision decision =
        decide(plans(Provider::claude, {c.window}), sent, kNow, {c.threshold, true, true});
    EXPECT_EQ(summaries(decision), c.shown) << c.name;
    // What was decided is kept, shown or not: the same data again tells nothing.
    EXPECT_TRUE(
        decide(plans(Provider::claude, {c.window}), decision.keys, kNow, {c.threshold, true, true})
            .due.empty())
        << c.name;
  }
}

TEST(LimitNotificationsTest, ThresholdAndFullTellWhenTheWindowResets) {
  const NotificationDecision threshold = decide(plans(Provider::claude, {fiveHour(91)}), {});
  ASSERT_EQ(threshold.due.size(), 1u);
  EXPECT_EQ(threshold.due[0].body, "Resets in 1h 20m, at 3:40 PM.");
  EXPECT_FALSE(threshold.due[0].critical);

  const NotificationDecision full = decide(plans(Provider::claude, {weekly(100, 2.5)}), {});
  ASSERT_EQ(full.due.size(), 1u);
  EXPECT_EQ(full.due[0].summary, "Claude Code: weekly limit 100% used");
  EXPECT_EQ(full.due[0].body, "Resets in 2d 12h, on Monday at 2:20 AM.");
  EXPECT_TRUE(full.due[0].critical);
  // Both are recorded: 90% is no news after 100%.
  EXPECT_TRUE(recorded(
      full, NotificationKey::of(Provider::claude, weekly(100, 2.5), LimitEvent::threshold)));
}

TEST(LimitNotificationsTest, PercentagesFollowTheUsedOrLeftSetting) {
  const NotificationSettings left{90, true, false};
  EXPECT_EQ(summaries(decide(plans(Provider::codex, {fiveHour(90)}), {}, kNow, left)),
            std::vector<std::string>{"Codex: 5-hour limit 10% left"});
  EXPECT_EQ(summaries(decide(plans(Provider::codex, {fiveHour(100)}), {}, kNow, left)),
            std::vector<std::string>{"Codex: 5-hour limit 0% left"});
  EXPECT_EQ(summaries(decide(plans(Provider::codex, {fiveHour(99.5)}), {}, kNow, left)),
            std::vector<std::string>{"Codex: 5-hour limit <1% left"});
  EXPECT_EQ(decide(plans(Provider::codex, {fiveHour(80)}), {}, kNow, left).due.at(0).body,
            "20% left.");
}

TEST(LimitNotificationsTest, StaleDataDataDatedAheadAndDataFromBeforeTheWindowTellNothing) {
  EXPECT_EQ(decide(plans(Provider::claude, {fiveHour(95)}, kNow.advanced(-7200)), {}).due.size(),
            1u);
  const NotificationDecision stale =
      decide(plans(Provider::claude, {fiveHour(95)}, kNow.advanced(-7201)), {});
  EXPECT_TRUE(stale.due.empty());
  EXPECT_FALSE(stale.keysChanged);
  // Stamped ahead of the clock: ten minutes is skew, more is a record not to be believed.
  EXPECT_EQ(decide(plans(Provider::claude, {fiveHour(95)}, kNow.advanced(600)), {}).due.size(), 1u);
  EXPECT_TRUE(decide(plans(Provider::claude, {fiveHour(95)}, kNow.advanced(601)), {}).due.empty());
  // A weekly window that began an hour ago, reported an hour and a half ago.
  EXPECT_TRUE(decide(plans(Provider::claude, {weekly(95, 7 - 1.0 / 24)}, kNow.advanced(-5400)), {})
                  .due.empty());
  // A window that has already reset is not on the meters either.
  EXPECT_TRUE(decide(plans(Provider::claude, {fiveHour(100, kNow)}), {}).due.empty());
}

TEST(LimitNotificationsTest, ANewWindowIsNewNewsAndAJitteringResetIsNot) {
  const std::vector<NotificationKey> sent =
      keys(Provider::claude, fiveHour(92), {LimitEvent::threshold, LimitEvent::pace});
  // The source reports the same window's reset a few seconds off.
  EXPECT_TRUE(decide(plans(Provider::claude, {fiveHour(93, kFiveHourReset.advanced(-4))}), sent)
                  .due.empty());
  // The next window, whose reset is a window later.
  const WindowLimit next = fiveHour(92, kFiveHourReset.advanced(5 * 3600));
  const Instant later = kNow.advanced(3 * 3600);
  const NotificationDecision decision =
      decide(plans(Provider::claude, {next}, later.advanced(-60)), sent, later);
  EXPECT_EQ(summaries(decision), std::vector<std::string>{"Claude Code: 5-hour limit 92% used"});
  // A model's weekly window is a kind of its own beside the plan's.
  const WindowLimit opus{10080, 95, kNow.advanced(3 * 86400), "Opus · 7 days"};
  const NotificationDecision titled =
      decide(plans(Provider::claude, {weekly(95, 3), opus}),
             keys(Provider::claude, weekly(95, 3), {LimitEvent::threshold, LimitEvent::pace}));
  EXPECT_EQ(summaries(titled),
            std::vector<std::string>{"Claude Code: Opus · 7 days limit 95% used"});
}

TEST(LimitNotificationsTest, AUsedUpWindowTellsOnceThatItHasReset) {
  const WindowLimit window = weekly(100, 1);
  const std::vector<NotificationKey> sent =
      keys(Provider::codex, window, {LimitEvent::threshold, LimitEvent::full});
  const Instant after = window.reset.advanced(60);
  // The source still has the old window, or already a new one: either way it has reset.
  const auto fresh = plans(Provider::codex, {weekly(2, 8)}, after);
  const NotificationDecision reset = decide(fresh, sent, after);
  EXPECT_EQ(summaries(reset), std::vector<std::string>{"Codex: weekly limit has reset."});
  EXPECT_FALSE(reset.due[0].critical);
  EXPECT_TRUE(decide(fresh, reset.keys, after.advanced(3600)).due.empty());

  // Turned off, it is recorded all the same, so turning it on brings no old news.
  const NotificationDecision quiet = decide(fresh, sent, after, {90, false, true});
  EXPECT_TRUE(quiet.due.empty());
  EXPECT_TRUE(decide(fresh, quiet.keys, after).due.empty());
  // Only a window that was used up resets with news.
  EXPECT_TRUE(
      decide(fresh, keys(Provider::codex, window, {LimitEvent::threshold}), after).due.empty());
}

TEST(LimitNotificationsTest, AClockSetBackRepeatsNothing) {
  const WindowLimit window = fiveHour(100);
  const auto map = plans(Provider::claude, {window});
  const NotificationDecision first = decide(map, {});
  ASSERT_EQ(first.due.size(), 1u);
  EXPECT_TRUE(decide(map, first.keys, kNow.advanced(-3000)).due.empty());
  // Past the reset, then back before it: the window is on the meters again, at 100%.
  const NotificationDecision reset = decide(map, first.keys, window.reset.advanced(120));
  EXPECT_EQ(reset.due.size(), 1u);
  EXPECT_TRUE(decide(map, reset.keys, window.reset.advanced(-1800)).due.empty());
}

TEST(LimitNotificationsTest, KeysAreDroppedAWindowLengthAfterTheirWindowEnded) {
  const std::vector<NotificationKey> sent =
      keys(Provider::claude, fiveHour(95), {LimitEvent::threshold});
  const Reported none = plans(Provider::codex, {});
  const NotificationDecision kept = decide(none, sent, kFiveHourReset.advanced(5 * 3600 - 1));
  EXPECT_EQ(kept.keys, sent);
  EXPECT_FALSE(kept.keysChanged);
  const NotificationDecision pruned = decide(none, sent, kFiveHourReset.advanced(5 * 3600));
  EXPECT_TRUE(pruned.keys.empty());
  EXPECT_TRUE(pruned.keysChanged);
}

// With the keys a check kept, the moment announced is the first at which a check with the same
// data decides something new; two seconds before it, nothing is.
TEST(LimitNotificationsTest, TheNextChangeIsWhenTheClockAloneBringsADecision) {
  // A weekly window 99% used, 58,000 s into its week: at this pace it runs out in 586 s, too
  // soon to warn of; the warning holds once that exceeds ten minutes, 1,400 s from now.
  const auto paced = [](double sinceStart) { return weekly(99, 7 - sinceStart / 86400); };
  const WindowLimit past = fiveHour(100, kNow.advanced(-600));
  struct Case {
    const char* what;
    std::optional<Reported> reported;
    std::vector<NotificationKey> sent;
    std::optional<double> change;  // seconds from now
  };
  const Case cases[] = {
      {"nothing reported", std::nullopt, {}, std::nullopt},
      {"a share over the threshold, told",
       plans(Provider::claude, {fiveHour(95)}),
       {},
       std::nullopt},
      {"a used-up window resets", plans(Provider::claude, {fiveHour(100)}), {}, 4'800},
      {"a used-up window no longer reported", std::nullopt,
       keys(Provider::codex, weekly(100, 2), {LimitEvent::full}), 2 * 86400},
      {"a reset already told", std::nullopt,
       keys(Provider::claude, past, {LimitEvent::full, LimitEvent::reset}), std::nullopt},
      {"a pace warning begins", plans(Provider::codex, {paced(58'000)}), {}, 1'400 + 1},
      {"a pace warning that begins once the data is stale",
       plans(Provider::codex, {paced(43'200)}),
       {},
       std::nullopt},
      {"data stamped ahead of the clock",
       plans(Provider::claude, {fiveHour(95)}, kNow.advanced(1'200)),
       {},
       600},
      {"stale data",
       plans(Provider::claude, {fiveHour(100)}, kNow.advanced(-3 * 3600)),
       {},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProviderMap<Plan> map{};
    if (c.reported) map.set(c.reported->provider, c.reported->plan);
    const auto check = [&](const std::vector<NotificationKey>& sent, Instant at) {
      return notificationsDue(map, sent, at, {90, true, false}, newYork());
    };
    // Whether a check at `at` decides anything the kept keys do not hold.
    const auto news = [&](const std::vector<NotificationKey>& kept, Instant at) {
      return std::ranges::any_of(check(kept, at).keys, [&](const NotificationKey& key) {
        return std::ranges::find(kept, key) == kept.end();
      });
    };
    const std::vector<NotificationKey> kept = check(c.sent, kNow).keys;
    const auto moment = nextNotificationChange(map, kept, kNow);
    ASSERT_EQ(moment.has_value(), c.change.has_value());
    if (!moment) {
      EXPECT_FALSE(news(kept, kNow.advanced(1'800))) << "half an hour later";
      continue;
    }
    EXPECT_NEAR(moment->seconds - kNow.seconds, *c.change, 1e-3);
    EXPECT_FALSE(news(kept, moment->advanced(-2)));
    EXPECT_TRUE(news(kept, *moment));
  }
}

TEST(LimitNotificationsTest, KeysReadBackAsWritten) {
  const NotificationKey titled{Provider::claude, 10080, "Sonnet | 7 days", 1'741'375'200,
                               LimitEvent::reset};
  const NotificationKey plain{Provider::codex, 300, std::nullopt, 1'741'375'200, LimitEvent::pace};
  EXPECT_EQ(plain.text(), "codex|300|1741375200|pace|");
  EXPECT_EQ(NotificationKey::parse(titled.text()), titled);
  EXPECT_EQ(NotificationKey::parse(plain.text()), plain);
  for (const char* text : {"", "codex|300|1741375200|later|", "gemini|300|1741375200|pace|",
                           "codex|0|1741375200|pace|", "codex|300|17x|pace|", "codex|300|1"}) {
    EXPECT_EQ(NotificationKey::parse(text), std::nullopt) << text;
  }
}

TEST(LimitNotificationTextTest, WindowNamesResetMomentsAndRoughDurations) {
  EXPECT_EQ(limitName(300, std::nullopt), "5-hour limit");
  EXPECT_EQ(limitName(1440, std::nullopt), "daily limit");
  EXPECT_EQ(limitName(10080, std::nullopt), "weekly limit");
  EXPECT_EQ(limitName(4320, std::nullopt), "3-day limit");
  EXPECT_EQ(limitName(720, std::nullopt), "12-hour limit");
  EXPECT_EQ(limitName(45, std::nullopt), "45-minute limit");
  EXPECT_EQ(limitName(10080, "Opus · 7 days"), "Opus · 7 days limit");

  const std::pair<Instant, const char*> moments[] = {
      {local(2025, 1, 10, 23, 59), "at 11:59 PM"},
      {local(2025, 1, 11, 0, 0), "tomorrow at 12:00 AM"},
      {local(2025, 1, 16, 9, 5), "on Thursday at 9:05 AM"},
      {local(2025, 1, 17, 9, 5), "on Jan 17 at 9:05 AM"},
  };
  for (const auto& [reset, text] : moments) EXPECT_EQ(resetMoment(reset, kNow, newYork()), text);
  EXPECT_EQ(resetDay(local(2025, 1, 10, 18), kNow, newYork()), "at 6:00 PM");
  EXPECT_EQ(resetDay(local(2025, 1, 11, 18), kNow, newYork()), "tomorrow");
  EXPECT_EQ(resetDay(local(2025, 1, 12, 18), kNow, newYork()), "on Sunday");

  const std::pair<double, const char*> durations[] = {
      {11 * 60, "about 10 minutes"},   {58 * 60, "about 1 hour"},    {90 * 60, "about 2 hours"},
      {23.4 * 3600, "about 23 hours"}, {23.6 * 3600, "about 1 day"}, {2.4 * 86400, "about 2 days"},
  };
  for (const auto& [seconds, text] : durations) EXPECT_EQ(aboutDuration(seconds), text) << seconds;
}

}  // namespace
}  // namespace brimwell
