// The instant and its conversions.
#include "core/model/instant.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "core/model/iso_time.h"

namespace brimwell {
namespace {

TEST(InstantTest, ConvertsBetweenUnixAndReferenceSeconds) {
  EXPECT_EQ(Instant::fromUnix(978307200).seconds, 0);
  EXPECT_EQ(Instant{1.5}.unixSeconds(), 978307201.5);
  EXPECT_LT(Instant::distantPast(), Instant::fromUnix(0));
}

// The index cache stores an instant as a JSON number of seconds since 2001-01-01; a cached
// event must compare equal to the same event read afresh from the log.
TEST(InstantTest, RoundTripsExactlyThroughAJsonNumber) {
  const Instant instants[] = {
      *isoTime("2026-03-08T14:30:15.123Z"),
      *isoTime("2026-03-08T14:30:15.123456789+05:30"),
      *isoTime("1999-12-31T23:59:59.999Z"),  // before the reference date: negative
      Instant{0},
      Instant{0.1},
      Instant::distantPast(),
      Instant::now(),
  };
  for (const Instant t : instants) {
    const std::string text = boost::json::serialize(boost::json::value(t.seconds));
    const boost::json::value back = boost::json::parse(text);
    ASSERT_TRUE(back.is_double()) << text;
    EXPECT_EQ(Instant{back.as_double()}, t) << text;
  }
}

}  // namespace
}  // namespace brimwell
