// Remaining-time texts and fixed-pattern dates.
#include "app/state/date_text.h"

#include <limits>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Covers countdown texts, the moment at which such a text next changes, and dates written from a
// pattern. The countdown rounds up to whole minutes before it splits them into units, and
// remainingChanges has to follow the same rounding; one table and one sweep hold the two together.
// The date tests expect the process to run in New York time, and they also pin down the formatter
// cache, which must notice a new zone and is separate for each thread.
TEST(DateTextTest, RemainingRoundsUpToMinutesAndDropsSmallUnits) {
  const Instant now = Instant::fromUnix(1'741'000'000);
  const std::pair<double, const char*> cases[] = {
      {30, "1m"},
      {60, "1m"},
      {61, "2m"},
      {45 * 60, "45m"},
      {60 * 60, "1h"},
      {61 * 60, "1h 1m"},
      {3 * 3600 + 20 * 60, "3h 20m"},
      {23 * 3600 + 59 * 60 + 30, "1d"},
      {25 * 3600, "1d 1h"},
      {49 * 3600 + 59 * 60, "2d 1h"},
      {48 * 3600 + 59 * 60, "2d"},
      {0, "0m"},
      {-3600, "0m"},
      {std::numeric_limits<double>::infinity(), "\u2014"},
      {std::numeric_limits<double>::quiet_NaN(), "\u2014"},
      {0x1p63, "\u2014"},
  };
  for (const auto& [ahead, text] : cases) {
    EXPECT_EQ(remaining(now.advanced(ahead), now), text) << ahead << " seconds ahead";
  }
}

TEST(DateTextTest, RemainingChangesAtTheMomentItsTextDoes) {
  const Instant now = Instant::fromUnix(1'741'000'000);
  // The second number is the wait from now. For 53h 30m 30s the text counts 53h 31m and shows "2d
  // 5h"; it turns to "2d 4h" once 52h 59m are left, which is 31m 30s away.
  const std::pair<double, std::optional<double>> cases[] = {
      {30, 30},                                  // "1m" → "0m" at the target
      {3 * 3600 + 20 * 60 + 30, 30},             // "3h 21m" → "3h 20m"
      {3 * 3600 + 20 * 60, 60},                  // "3h 20m" → "3h 19m"
      {61 * 60, 60},                             // "1h 1m" → "1h"
      {24 * 3600 + 30, 60 + 30},                 // "1d" → "23h 59m"
      {53 * 3600 + 30 * 60 + 30, 31 * 60 + 30},  // "2d 5h" → "2d 4h", an hour's last minute
      {7 * 86400, 60},                           // "7d" → "6d 23h"
      {0, std::nullopt},                         // "0m" stays
      {-60, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},  // "—" stays
  };
  for (const auto& [ahead, change] : cases) {
    const Instant target = now.advanced(ahead);
    const auto moment = remainingChanges(target, now);
    // Stops the test on a mismatch, so that *change below is not read from an empty optional.
    ASSERT_EQ(moment.has_value(), change.has_value()) << ahead;
    if (moment) {
      EXPECT_DOUBLE_EQ(moment->seconds - now.seconds, *change) << ahead;
    }
  }
}

// Over three days before a target, from a starting point every 37 seconds: the text at the
// moment announced differs, and nothing changed before it.
TEST(DateTextTest, RemainingChangesMissesNoChangeOfItsText) {
  const Instant target = Instant::fromUnix(1'741'000'000);
  // Steps of 37 seconds share no factor with 60, so the starting points drift through the whole
  // minute, and the half second keeps them off exact minute boundaries.
  for (double ahead = 3 * 86400 + 0.5; ahead > -10; ahead -= 37) {
    const Instant now = target.advanced(-ahead);
    const std::string shown = remaining(target, now);
    const auto moment = remainingChanges(target, now);
    // No further change is an acceptable answer only once the text has reached its final "0m".
    if (!moment) {
      EXPECT_EQ(shown, "0m") << ahead;
      continue;
    }
    EXPECT_GT(*moment, now);
    EXPECT_NE(remaining(target, *moment), shown) << ahead;
    // A millisecond is far above the spacing of doubles at this size, about 0.24 microseconds, so
    // this really tests an earlier time.
    EXPECT_EQ(remaining(target, moment->advanced(-0.001)), shown) << ahead;
  }
}

TEST(DateTextTest, FormattedUsesThePatternInTheSystemZone) {
  // 2025-01-05 20:05:09 UTC is 3:05 PM in New York (standard time).
  const Instant date = Instant::fromUnix(1'736'107'509);
  // Letters in a pattern are fields, so the literal word "at" needs its quotes; spaces are kept as
  // given, which sets "h a" apart from "ha".
  const std::pair<const char*, const char*> cases[] = {
      {"h:mm a", "3:05 PM"},
      {"MMM d 'at' h:mm a", "Jan 5 at 3:05 PM"},
      {"h a", "3 PM"},
      {"ha", "3PM"},
      {"EEE", "Sun"},
      {"EEE, MMM d", "Sun, Jan 5"},
      {"MMMM d", "January 5"},
      {"MMM d, yyyy", "Jan 5, 2025"},
      {"MMM d, h:mm a", "Jan 5, 3:05 PM"},
      {"yyyy-MM-dd", "2025-01-05"},
  };
  for (const auto& [pattern, text] : cases) EXPECT_EQ(formatted(date, pattern), text) << pattern;
}

TEST(DateTextTest, FormattedFollowsAChangeOfTheSystemZone) {
  const Instant date = Instant::fromUnix(1'736'107'509);
  // This call also leaves a New York formatter for "HH:mm" behind, so the next one fails if it is
  // reused unchanged after the zone moves.
  ASSERT_EQ(formatted(date, "HH:mm"), "15:05");
  setenv("TZ", "Asia/Tokyo", 1);
  const std::string tokyo = formatted(date, "HH:mm");
  // Put back before the checks, because the environment belongs to the whole process and other
  // tests expect New York times.
  setenv("TZ", "America/New_York", 1);
  EXPECT_EQ(tokyo, "05:05");
  EXPECT_EQ(formatted(date, "HH:mm"), "15:05");
}

TEST(DateTextTest, EachThreadKeepsItsOwnFormatters) {
  const Instant date = Instant::fromUnix(1'736'107'509);
  const std::string here = formatted(date, "MMM d 'at' h:mm a");
  const size_t formattersHere = cachedDateFormatters();
  std::string there;
  // Starting values that the checks below reject, so a thread that never stored its counts cannot
  // pass.
  size_t before = 99;
  size_t after = 0;
  std::thread([&] {
    before = cachedDateFormatters();
    there = formatted(date, "MMM d 'at' h:mm a");
    formatted(date, "MMM d 'at' h:mm a");
    after = cachedDateFormatters();
  }).join();
  EXPECT_EQ(there, here);
  EXPECT_EQ(before, 0u);
  // Two calls with the same pattern share one formatter.
  EXPECT_EQ(after, 1u);
  EXPECT_EQ(cachedDateFormatters(), formattersHere);
}

}  // namespace
}  // namespace brimwell
