// The instant and its conversions.
#include "core/model/instant.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

TEST(InstantTest, ConvertsBetweenUnixAndReferenceSeconds) {
  EXPECT_EQ(Instant::fromUnix(978307200).seconds, 0);
  EXPECT_EQ(Instant{1.5}.unixSeconds(), 978307201.5);
  EXPECT_LT(Instant::distantPast(), Instant::fromUnix(0));
}

}  // namespace
}  // namespace brimwell
