// The chart's numbers without a view: bar values, the value axis, date labels and hit-testing.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/dashboard/bar_group.h"
#include "app/dashboard/plot_geometry.h"
#include "app/dashboard/y_scale.h"
#include "tests/app/state/state_fixtures.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;
using testing::newYork;

TEST(YScaleTest, RoundStepsOfAboutAQuarter) {
  struct Case {
    double largest;
    bool cost;
    double step;
    int count;
    double top;
  };
  // The step starts from a quarter of the largest value and is rounded up to a round number; the
  // count is then as many steps as reach that value. For 10 tokens, 2.5 becomes 3, and four steps
  // of 3 end at 12. Zero, negative and NaN values share one fixed scale, so the axis is never
  // without ticks.
  const Case cases[] = {
      {1'234'567, false, 400'000, 4, 1'600'000},  // x = 308,641.75, f ≈ 3.09, n = 4
      {0.03, true, 0.01, 3, 0.03},                // x = 0.0075, n = 8, round(0.8) cents
      {10, false, 3, 4, 12},                      // ceil(2.5)
      {3, false, 1, 3, 3},                        // ceil(0.8), never below one token
      {1, false, 1, 2, 2},                        // at least two steps
      {100, false, 25, 4, 100},
      {1000, false, 250, 4, 1000},   // an exact power of ten
      {12.34, true, 4, 4, 16},       // x = 3.085, n = 4
      {0.001, true, 0.01, 2, 0.02},  // never below a cent
      {0, false, 1, 4, 4},           // nothing to show: four steps of 1
      {0, true, 1, 4, 4},
      {-5, false, 1, 4, 4},
      {std::numeric_limits<double>::quiet_NaN(), true, 1, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.largest << (c.cost ? " dollars" : " tokens"));
    const YScale scale = yScale(c.largest, c.cost);
    EXPECT_DOUBLE_EQ(scale.step, c.step);
    EXPECT_EQ(scale.count, c.count);
    EXPECT_DOUBLE_EQ(scale.top(), c.top);
    // One more tick than steps, since both zero and the top are included. Checked as a requirement
    // because front and back need a tick to read.
    ASSERT_EQ(scale.ticks().size(), static_cast<size_t>(c.count) + 1);
    EXPECT_EQ(scale.ticks().front(), 0);
    EXPECT_DOUBLE_EQ(scale.ticks().back(), c.top);
  }
}

TEST(YScaleTest, TicksOfTheExamples) {
  EXPECT_EQ(yScale(1'234'567, false).ticks(),
            (std::vector<double>{0, 400'000, 800'000, 1'200'000, 1'600'000}));
  EXPECT_EQ(yScale(10, false).ticks(), (std::vector<double>{0, 3, 6, 9, 12}));
  // Cents have no exact binary form, so these are compared with a tolerance, unlike the whole
  // token values above.
  const std::vector<double> cents = yScale(0.03, true).ticks();
  ASSERT_EQ(cents.size(), 4u);
  for (size_t i = 0; i < cents.size(); ++i) EXPECT_DOUBLE_EQ(cents[i], 0.01 * i);
}

TEST(YScaleTest, CentsRoundHalfAwayFromZero) {
  // A largest stack of $0.10: x = 0.025, a = 0.01, n = 2.5, so the step is 2.5 cents, which
  // rounds up to 3 (rounding half to even would give 2 and a chart that ends below the bar).
  EXPECT_DOUBLE_EQ(yScale(0.1, true).step, 0.03);
  // 0.10 / 0.03 is 3.33, so four steps are needed and the axis ends at $0.12, above the bar.
  EXPECT_EQ(yScale(0.1, true).count, 4);
  // $0.06: 1.5 cents → 2.
  EXPECT_DOUBLE_EQ(yScale(0.06, true).step, 0.02);
  // Here 0.06 / 0.02 is exactly three steps, so the axis ends level with the bar.
  EXPECT_EQ(yScale(0.06, true).count, 3);
}

TEST(YScaleTest, Labels) {
  struct Case {
    double value;
    bool cost;
    const char* label;
  };
  // Trailing zeros are dropped, so 12.5 gives "$12.5", and dollars turn compact from 1,000 on. The
  // largest values lie on either side of what a signed 64-bit integer can hold, about 9.22e18, and
  // must read alike.
  const Case cases[] = {
      {0, false, "0"},
      {3, false, "3"},
      {400'000, false, "400K"},
      {1'600'000, false, "1.6M"},
      {0, true, "$0"},
      {0.01, true, "$0.01"},
      {0.03, true, "$0.03"},
      {12.5, true, "$12.5"},
      {999.99, true, "$999.99"},
      {1000, true, "$1K"},
      {2500, true, "$2.5K"},
      {7.5e18, false, "7,500,000T"},
      {1e19, false, "10,000,000T"},  // past the 64-bit bound
      {1e19, true, "$10,000,000T"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(yLabel(c.value, c.cost), c.label) << c.value << (c.cost ? " dollars" : " tokens");
  }
}

TEST(BarGroupTest, TokensOrDollarsPerProviderPerBucket) {
  const Instant now = local(2025, 3, 4, 15);
  const std::vector<Event> events = {
      event(local(2025, 3, 2, 9), "claude-opus-4-5", Provider::claude,
            Tokens(100, 0, 0, 0, 50, 40)),
      event(local(2025, 3, 2, 10), "gpt-5", Provider::codex, Tokens(1000, 0, 0, 0, 0, 0)),
      event(local(2025, 3, 4, 9), "mystery", Provider::codex, Tokens(7, 0, 0, 0, 0, 0)),
  };
  // Seven daily buckets that end on March 4, so bucket 0 is February 26, March 2 is bucket 4 and
  // March 4 is bucket 6.
  const Report report(events, 7, std::nullopt, now, newYork());
  const std::vector<BarGroup> tokens = barGroups(report, false);
  ASSERT_EQ(tokens.size(), 7u);
  EXPECT_EQ(tokens[4], (BarGroup{4, 150, 1000})) << "reasoning is inside output, not added";
  EXPECT_EQ(tokens[0], (BarGroup{0, 0, 0}));
  EXPECT_EQ(tokens[6], (BarGroup{6, 0, 7}));
  // The bars of one bucket are stacked, so the axis must cover their sum, 150 + 1,000, and not the
  // taller one.
  EXPECT_EQ(largestStack(tokens), 1150);

  const std::vector<BarGroup> dollars = barGroups(report, true);
  EXPECT_DOUBLE_EQ(dollars[4].claude, report.buckets[4].byProvider.find(Provider::claude)->dollars);
  // Needed beside the comparison above, which would also hold if both sides were zero.
  EXPECT_GT(dollars[4].claude, 0);
  EXPECT_EQ(dollars[6].codex, 0) << "an unpriced model adds no dollars";
  EXPECT_EQ(largestStack({}), 0);
}

TEST(PlotGeometryTest, ByPeriod) {
  struct Case {
    Period period;
    int stride;
    double halfWidth, radius;
  };
  // The strides keep the axis to about the same number of labels: 24 / 4, 30 / 5 and 90 / 15 each
  // give 6, and the week labels all 7 days.
  for (const Case c : {Case{Period::today, 4, 0.355, 3}, Case{Period::week, 1, 0.29, 3},
                       Case{Period::month, 5, 0.355, 3}, Case{Period::quarter, 15, 0.355, 1}}) {
    SCOPED_TRACE(rawValue(c.period));
    EXPECT_EQ(xLabelStride(c.period), c.stride);
    EXPECT_EQ(barHalfWidth(c.period), c.halfWidth);
    EXPECT_EQ(barCornerRadius(c.period), c.radius);
  }
}

// The period alone picks the format: the same midnight of March 4 is "12AM" in a day and "Tue" in
// a week.
TEST(PlotGeometryTest, DateLabels) {
  EXPECT_EQ(bucketLabel(local(2025, 3, 4, 0), Period::today), "12AM");
  EXPECT_EQ(bucketLabel(local(2025, 3, 4, 16), Period::today), "4PM");
  EXPECT_EQ(bucketLabel(local(2025, 3, 4, 0), Period::week), "Tue");
  EXPECT_EQ(bucketLabel(local(2025, 3, 1, 0), Period::week), "Sat");
  EXPECT_EQ(bucketLabel(local(2025, 1, 5, 0), Period::month), "Jan 5");
  EXPECT_EQ(bucketLabel(local(2024, 12, 25, 0), Period::quarter), "Dec 25");
}

TEST(PlotGeometryTest, BucketUnderThePointer) {
  const QRectF frame(10, 20, 700, 150);  // seven columns of 100
  struct Case {
    double x, y;
    std::optional<int> bucket;
  };
  // The left and top edges belong to the frame, the right and bottom ones don't. A border between
  // columns goes to the right one: x = 110 is 100 points in and so is bucket 1, while 109.9 is
  // still bucket 0.
  const Case cases[] = {
      {10, 20, 0},    {109.9, 100, 0}, {110, 100, 1},   {709.9, 169.9, 6},
      {710, 100, {}}, {9.9, 100, {}},  {300, 19.9, {}}, {300, 170, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bucketAt(QPointF(c.x, c.y), frame, 7), c.bucket) << c.x << ", " << c.y;
  }
  EXPECT_EQ(bucketAt(QPointF(0.5, 0.5), QRectF(0, 0, 0.5, 1), 4), std::nullopt)
      << "a frame narrower than a point counts as one point wide";
  // Counting the width as one point makes each of the four columns 0.25 wide, so 0.2 is in the
  // first; at the real width of 0.5 it would be in the second. The frame's real edge still decides
  // what is outside, as the check above shows.
  EXPECT_EQ(bucketAt(QPointF(0.2, 0.5), QRectF(0, 0, 0.5, 1), 4), 0);
  // Without buckets no position gives one, even in the middle of the frame.
  EXPECT_EQ(bucketAt(QPointF(50, 50), QRectF(0, 0, 100, 100), 0), std::nullopt);
}

}  // namespace
}  // namespace brimwell
