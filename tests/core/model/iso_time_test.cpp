// The strict ISO 8601 timestamp parser.
#include "core/model/iso_time.h"

#include <gtest/gtest.h>

#include <string>

#include "allocation_counter.h"

namespace brimwell {
namespace {

// 2026-03-08 14:30:15 UTC in seconds since 2001-01-01 (`date -u -d ... +%s` minus 978307200).
constexpr double kBase = 1772980215.0 - 978307200.0;

TEST(IsoTimeTest, AcceptsFractionsAndZones) {
  struct Case {
    const char* text;
    double seconds;
  };
  const Case cases[] = {
      {"2026-03-08T14:30:15Z", kBase},
      {"2026-03-08T14:30:15.123Z", kBase + 0.123},
      {"2026-03-08T14:30:15.5Z", kBase + 0.5},
      {"2026-03-08T14:30:15.123456789Z", kBase + 0.123456789},
      {"2026-03-08T14:30:15.1234567891234Z", kBase + 0.123456789},  // beyond nanoseconds
      {"2026-03-08T16:30:15+02:00", kBase},
      {"2026-03-08T16:30:15+0200", kBase},
      {"2026-03-08T16:30:15+02", kBase},
      {"2026-03-08T09:00:15.250-05:30", kBase + 0.25},
      {"2026-03-09T00:00:15+09:30", kBase},
      {"2026-03-08T14:30:15-00:00", kBase},
      {"2001-01-01T00:00:00Z", 0},
      {"1970-01-01T00:00:00Z", -978307200.0},
      {"2024-02-29T12:00:00Z", 1709208000.0 - 978307200.0},
      {"0000-01-01T00:00:00Z", -62167219200.0 - 978307200.0},
      {"0000-02-29T00:00:00Z", -62167219200.0 + 59 * 86400.0 - 978307200.0},
      {"9999-12-31T23:59:59Z", 253402300799.0 - 978307200.0},
  };
  for (const Case& c : cases) {
    const auto parsed = isoTime(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->seconds, c.seconds) << c.text;
  }
}

TEST(IsoTimeTest, RefusesEverythingElse) {
  const char* refused[] = {
      "",
      "2026-03-08",                  // a date without a time
      "2026-03-08T14:30Z",           // no seconds
      "2026-03-08t14:30:15Z",        // lower-case t
      "2026-03-08T14:30:15z",        // lower-case z
      "2026-03-08T14:30:15",         // no zone
      "2026-03-08T14:30:15.123",     // fraction but no zone
      "2026-03-08 14:30:15Z",        // space for T
      "2026-13-08T14:30:15Z",        // month 13
      "2026-00-08T14:30:15Z",        // month 0
      "2026-04-31T14:30:15Z",        // April 31
      "2026-03-00T14:30:15Z",        // day 0
      "2025-02-29T14:30:15Z",        // not a leap year
      "2100-02-29T14:30:15Z",        // centuries are not leap years
      "2026-03-08T24:00:00Z",        // hour 24
      "2026-03-08T14:60:15Z",        // minute 60
      "2026-03-08T14:30:60Z",        // leap second
      "2026-03-08T14:30:15.Z",       // a dot without digits
      "2026-03-08T14:30:15,5Z",      // comma for the dot
      "2026-03-08T14:30:15ZZ",       // trailing junk
      "2026-03-08T14:30:15Z ",       // trailing space
      "2026-03-08T14:30:15+02:00x",  // junk after the offset
      "2026-03-08T14:30:15+2:00",    // one-digit hour offset
      "2026-03-08T14:30:15+02:",     // colon without minutes
      "2026-03-08T14:30:15+24:00",   // offset hour out of range
      "2026-03-08T14:30:15+02:60",   // offset minute out of range
      "20260308T143015Z",            // basic form
      "+2026-03-08T14:30:15Z",       // signed year
      "2026-3-08T14:30:15Z",         // one-digit month
      "2026-03-08T14:30:15.123+",    // sign without offset
  };
  for (const char* text : refused) EXPECT_EQ(isoTime(text), std::nullopt) << '"' << text << '"';
}

TEST(IsoTimeTest, ReadsOnlyTheGivenBytes) {
  // The view ends before the zone; what follows in memory must not be read.
  const std::string text = "2026-03-08T14:30:15Z";
  EXPECT_EQ(isoTime(std::string_view(text).substr(0, 19)), std::nullopt);
  EXPECT_EQ(isoTime(std::string_view(text).substr(0, 20))->seconds, kBase);
}

TEST(IsoTimeTest, AllocatesNothing) {
  const std::string texts[] = {"2026-03-08T14:30:15.123456Z", "2026-03-08T16:30:15+02:00",
                               "not a time at all, and long enough to leave the small buffer"};
  const size_t before = testing::allocationCount();
  double sum = 0;
  for (const auto& text : texts) {
    if (const auto t = isoTime(text)) sum += t->seconds;
  }
  EXPECT_EQ(testing::allocationCount(), before);
  EXPECT_GT(sum, 0);
}

}  // namespace
}  // namespace brimwell
