// Limit windows: the checked constructor, labels, what is left and how far a window has run.
#include "core/model/window_limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brimwell {
namespace {

// Checks WindowLimit through the two ways of making one. WindowLimit::make returns nothing for
// arguments it refuses and caps used at 100, while brace initialisation runs no checks. That is
// why free() and elapsed() are also tried on stored values that make would refuse. kReset is the
// end of the window in these tests; its start lies the window's minutes earlier.
constexpr double kInf = std::numeric_limits<double>::infinity();
const Instant kReset = Instant::fromUnix(1'772'980'215);

TEST(WindowLimitTest, ConstructorRefusesOutOfRangeValues) {
  struct Case {
    std::optional<int64_t> minutes;
    std::optional<double> used;
    std::optional<Instant> reset;
    bool accepted;
  };
  // Each refused row has one bad argument, so that argument alone decides. Minutes run from 1 to
  // 599,999, used must be finite and not below 0, and the reset runs from 0 to 253,402,300,799,
  // the last second of the year 9999. An absent value is refused as well.
  const Case cases[] = {
      {300, 10, kReset, true},
      {1, 0, kReset, true},
      {599'999, 0, kReset, true},
      {0, 10, kReset, false},
      {-300, 10, kReset, false},
      {600'000, 10, kReset, false},
      {std::nullopt, 10, kReset, false},
      {300, -0.5, kReset, false},
      {300, kInf, kReset, false},
      {300, std::nan(""), kReset, false},
      {300, std::nullopt, kReset, false},
      {300, 10, std::nullopt, false},
      {300, 10, Instant::fromUnix(0), true},
      {300, 10, Instant::fromUnix(-1), false},
      {300, 10, Instant::fromUnix(253'402'300'799), true},
      {300, 10, Instant::fromUnix(253'402'300'800), false},
      {300, 10, Instant{std::nan("")}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowLimit::make(c.minutes, c.used, c.reset).has_value(), c.accepted)
        << c.minutes.value_or(-1) << " min, used " << c.used.value_or(-1) << ", reset "
        << (c.reset ? c.reset->unixSeconds() : -1);
  }
}

TEST(WindowLimitTest, UsedAboveAHundredIsStoredAsAHundred) {
  const auto window = WindowLimit::make(300, 130, kReset, "Sonnet");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->used, 100);
  EXPECT_EQ(window->free(), 0);
  EXPECT_EQ(window->title, "Sonnet");
  EXPECT_EQ(WindowLimit::make(300, 37.5, kReset)->free(), 62.5);
}

TEST(WindowLimitTest, FreeOfADecodedWindowIsNeverNegative) {
  // Decoded windows skip the constructor's checks.
  EXPECT_EQ((WindowLimit{300, 150, kReset, {}}.free()), 0);
  // NaN fails every ordered comparison, so a plain "below 0" check would let it through; free()
  // has to give 0 here too.
  EXPECT_EQ((WindowLimit{300, std::nan(""), kReset, {}}.free()), 0);
}

TEST(WindowLimitTest, Labels) {
  struct Case {
    int64_t minutes;
    const char* label;
  };
  // Whole days go before whole hours: 2880 minutes is "2 days", not 48 hours, and 90 fits neither
  // and stays in minutes. The lengths 300, 1440 and 10080 have wordings of their own.
  const Case cases[] = {
      {300, "5 hours"}, {1440, "Daily"}, {10080, "Weekly"},  {4320, "3 days"},
      {2880, "2 days"}, {720, "12 h"},   {60, "1 h"},        {90, "90 min"},
      {45, "45 min"},   {1, "1 min"},    {43200, "30 days"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((WindowLimit{c.minutes, 0, kReset, {}}.label()), c.label) << c.minutes;
  }
  EXPECT_EQ((WindowLimit{10080, 0, kReset, "Opus"}.label()), "Opus");
}

TEST(WindowLimitTest, ElapsedRunsFromZeroToAHundred) {
  const WindowLimit window{300, 0, kReset, {}};
  // The window opens 300 minutes before the reset, so 150 minutes before it is halfway, 50
  // percent.
  EXPECT_EQ(window.elapsed(kReset.advanced(-150 * 60)), 50);
  EXPECT_EQ(window.elapsed(kReset.advanced(-300 * 60)), 0);
  EXPECT_EQ(window.elapsed(kReset.advanced(-900 * 60)), 0) << "reset further than a window away";
  EXPECT_EQ(window.elapsed(kReset), 100);
  EXPECT_EQ(window.elapsed(kReset.advanced(60)), 100);
  EXPECT_EQ(window.elapsed(Instant{std::nan("")}), 0);
  // A decoded zero-length window divides by zero; the answer still stays within 0...100.
  EXPECT_EQ((WindowLimit{0, 0, kReset, {}}.elapsed(kReset.advanced(-60))), 0);
  // At the reset itself this is zero time over zero length, which is NaN in floating point and
  // must come out as 0.
  EXPECT_EQ((WindowLimit{0, 0, kReset, {}}.elapsed(kReset)), 0);
  EXPECT_EQ((WindowLimit{0, 0, kReset, {}}.elapsed(kReset.advanced(60))), 100);
}

}  // namespace
}  // namespace brimwell
