// Calendar arithmetic in named and host time zones.
#include "core/model/calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/model/iso_time.h"

namespace brimwell {
namespace {

// Compares calendar arithmetic with expected instants written as ISO texts that carry their own
// offset, so the expected side never goes through the calendar under test. The days chosen sit on
// and around the 2026 clock changes, where adding a day and adding 24 hours part ways. Texts given
// to at() must be valid, since the parser's optional is dereferenced unchecked.
Instant at(const char* text) { return *isoTime(text); }

TEST(CalendarTest, NamedKnowsOnlyRealZones) {
  EXPECT_EQ(Calendar::named("America/New_York")->zoneId(), "America/New_York");
  EXPECT_EQ(Calendar::named("UTC")->zoneId(), "UTC");
  EXPECT_FALSE(Calendar::named("Mars/Olympus_Mons"));
  EXPECT_FALSE(Calendar::named(""));
  // ICU gives this ID to the fallback zone it returns for names it does not know, so it must not
  // pass as a real zone.
  EXPECT_FALSE(Calendar::named("Etc/Unknown"));
  EXPECT_FALSE(Calendar::named("america/new_york_x"));
}

TEST(CalendarTest, CurrentFollowsTheHostZoneAtEachCall) {
  const char* saved = std::getenv("TZ");
  // Copied before the first setenv, which may invalidate the pointer from getenv; after that,
  // saved only tells whether TZ was set at all.
  const std::string restore = saved ? saved : "";
  setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_EQ(Calendar::current().zoneId(), "Asia/Tokyo");
  setenv("TZ", "America/New_York", 1);
  EXPECT_EQ(Calendar::current().zoneId(), "America/New_York");
  if (saved) {
    setenv("TZ", restore.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

TEST(CalendarTest, StartOfDay) {
  const Calendar ny = *Calendar::named("America/New_York");
  struct Case {
    const char* time;
    const char* start;
  };
  const Case cases[] = {
      {"2026-03-10T14:30:00-04:00", "2026-03-10T00:00:00-04:00"},
      {"2026-03-10T00:00:00-04:00", "2026-03-10T00:00:00-04:00"},
      {"2026-03-09T23:59:59.999-04:00", "2026-03-09T00:00:00-04:00"},
      {"2026-03-08T14:30:00-04:00", "2026-03-08T00:00:00-05:00"},  // DST begins at 02:00
      {"2026-11-01T23:00:00-05:00", "2026-11-01T00:00:00-04:00"},  // DST ends at 02:00
      {"1969-07-20T20:17:40Z", "1969-07-20T00:00:00-04:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ny.startOfDay(at(c.time)), at(c.start)) << c.time;
}

TEST(CalendarTest, StartOfDayWhereMidnightIsSkippedOrRepeated) {
  // Havana moves its clocks at midnight: 00:00 becomes 01:00 in March, and in November
  // 01:00 becomes 00:00 again, so that day has two midnights.
  const Calendar havana = *Calendar::named("America/Havana");
  // The day starts at 01:00-04:00, which is 05:00Z, the very instant the skipped midnight would
  // have been.
  EXPECT_EQ(havana.startOfDay(at("2026-03-08T12:00:00-04:00")), at("2026-03-08T05:00:00Z"));
  // The first midnight, at -04:00, is wanted; the second one would be 05:00Z.
  EXPECT_EQ(havana.startOfDay(at("2026-11-01T12:00:00-05:00")), at("2026-11-01T04:00:00Z"));
}

TEST(CalendarTest, AddingDaysKeepsTheWallClockAddingHoursDoesNot) {
  const Calendar ny = *Calendar::named("America/New_York");
  const Instant noon = at("2026-03-07T12:00:00-05:00");
  EXPECT_EQ(ny.addingDays(noon, 1), at("2026-03-08T12:00:00-04:00"));
  EXPECT_EQ(ny.addingDays(noon, -6), at("2026-03-01T12:00:00-05:00"));
  // Crosses both clock changes, so the offset is back at -05:00 and the wall clock still reads
  // noon.
  EXPECT_EQ(ny.addingDays(noon, 240), at("2026-11-02T12:00:00-05:00"));
  EXPECT_EQ(ny.addingDays(noon, 0), noon);
  EXPECT_EQ(ny.addingHours(noon, 24), at("2026-03-08T13:00:00-04:00"));
  EXPECT_EQ(ny.addingHours(noon, -1), at("2026-03-07T11:00:00-05:00"));

  // The part below a millisecond, which ICU would drop, survives.
  const Instant fine = at("2026-03-07T12:00:00.123456789Z");
  // 12:00Z is 07:00-05:00, and 07:00-04:00 on the next day is only 23 hours later.
  EXPECT_EQ(ny.addingDays(fine, 1).seconds - fine.seconds, 86400 - 3600);
  EXPECT_EQ(ny.addingDays(fine, 1), at("2026-03-08T07:00:00.123456789-04:00"));
}

TEST(CalendarTest, DayStartsAreMidnightsEvenAfterASkippedOne) {
  const Calendar havana = *Calendar::named("America/Havana");
  // The first start is the midnight before the given time, and the end is exclusive: 10 March is
  // not listed.
  const auto starts =
      havana.dayStarts(at("2026-03-06T15:00:00-05:00"), at("2026-03-10T00:00:00-04:00"));
  EXPECT_EQ(starts, (std::vector<Instant>{
                        at("2026-03-06T00:00:00-05:00"),
                        at("2026-03-07T00:00:00-05:00"),
                        at("2026-03-08T01:00:00-04:00"),  // no midnight that day
                        at("2026-03-09T00:00:00-04:00"),
                    }));
  EXPECT_TRUE(
      havana.dayStarts(at("2026-03-06T00:00:00-05:00"), at("2026-03-06T00:00:00-05:00")).empty());
}

}  // namespace
}  // namespace brimwell
