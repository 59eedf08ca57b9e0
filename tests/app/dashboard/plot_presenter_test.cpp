// The chart's layout in its plot area: bar boxes and outlines, grid lines, date labels, hover.
#include <QSignalSpy>

#include "app/dashboard/plot_presenter.h"
#include "app/kit/bar_path.h"
#include "app/state/number_text.h"
#include "tests/app/kit/menu_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;
using testing::newYork;

// The period ends on Tuesday, March 4 at 3 PM in New York. In a 7-day report bucket 0 is therefore
// Wednesday, bucket 5 Monday and bucket 6 Tuesday, which the row numbers in the tests rely on.
Report reportOf(int days, std::vector<Event> events) {
  return Report(events, days, std::nullopt, local(2025, 3, 4, 15), newYork());
}

// Reports go straight into the presenter through setData(), without the store. The area of 700 by
// 120 points gives a week seven columns of 100, so most expected boxes come out as whole numbers.
class PlotPresenterTest : public testing::MenuFixture {
 protected:
  PlotPresenterTest() {
    check(plot.bars());
    check(plot.ticks());
    check(plot.labels());
    plot.setPlotWidth(700);
    plot.setPlotHeight(120);
  }

  QVariant bar(int row, const char* role) { return at(*plot.bars(), row, role); }
  // Collects the date labels in their order along the axis.
  QStringList labels() {
    QStringList texts;
    for (int i = 0; i < plot.labels()->rowCount(); ++i) {
      texts << at(*plot.labels(), i, "label").toString();
    }
    return texts;
  }

  PlotPresenter plot;
};

// Follows one week from data to drawing. Monday is bucket 5, so its bar starts at 5 * 100 + (100 -
// 58) / 2 = 521. Heights are shares of the top of the scale, and y runs downwards, so a bar that
// fills the plot starts at 0.
TEST_F(PlotPresenterTest, BarsOfAWeek) {
  QSignalSpy data(&plot, &PlotPresenter::dataChanged);
  // Monday: 300 Claude Code tokens under 100 Codex tokens; Tuesday: Codex alone.
  const Report week = reportOf(
      7,
      {event(local(2025, 3, 3, 9), "claude-opus-4-5", Provider::claude, Tokens(300, 0, 0, 0, 0, 0)),
       event(local(2025, 3, 3, 10), "gpt-6.2-sol", Provider::codex, Tokens(100, 0, 0, 0, 0, 0)),
       event(local(2025, 3, 4, 10), "gpt-6.2-sol", Provider::codex, Tokens(200, 0, 0, 0, 0, 0))});
  plot.setData(week, Period::week, false);
  EXPECT_EQ(data.count(), 1);
  ASSERT_EQ(plot.count(), 7);
  EXPECT_EQ(plot.scale(), (YScale{100, 4})) << "400 tokens: four steps of 100";

  // Columns of 100 points; a week's bars are 0.58 of a column wide, centred.
  EXPECT_DOUBLE_EQ(bar(5, "barX").toDouble(), 521);
  EXPECT_DOUBLE_EQ(bar(5, "barWidth").toDouble(), 58);
  EXPECT_TRUE(bar(5, "claudeShown").toBool());
  EXPECT_TRUE(bar(5, "codexShown").toBool());
  // 300 of 400 tokens is 90 of 120 points, with square corners under the Codex segment.
  EXPECT_EQ(bar(5, "claudePath"), roundedTopBar(QRectF(521, 30, 58, 90), 0));
  // The upper segment alone has the rounded top: 100 of 400 tokens is 30 points, directly above
  // the Claude Code part.
  EXPECT_EQ(bar(5, "codexPath"), roundedTopBar(QRectF(521, 0, 58, 30), 3));
  // 200 of 400 tokens is 60 points, so the bar starts halfway down.
  EXPECT_EQ(bar(6, "codexPath"), roundedTopBar(QRectF(621, 60, 58, 60), 3));
  // One path per provider draws them all.
  EXPECT_EQ(plot.claudeBars(), bar(5, "claudePath").toString());
  // Bars are joined with a space in bucket order, and buckets without the provider add nothing.
  EXPECT_EQ(plot.codexBars(),
            bar(5, "codexPath").toString() + " " + bar(6, "codexPath").toString());

  EXPECT_EQ(plot.barsOpacity(), 1.0);
  EXPECT_TRUE(plot.highlightClaude().isEmpty());

  // Hovering Monday dims the chart and draws Monday again over it, in its own box.
  QSignalSpy highlight(&plot, &PlotPresenter::highlightChanged);
  // Hovering must leave the paths of the whole chart alone and change only the opacity and the
  // highlight.
  QSignalSpy paths(&plot, &PlotPresenter::pathsChanged);
  plot.setHover(5);
  EXPECT_EQ(highlight.count(), 1);
  EXPECT_EQ(paths.count(), 0) << "the chart itself is not drawn anew";
  EXPECT_EQ(plot.barsOpacity(), 0.42);
  EXPECT_DOUBLE_EQ(plot.highlightX(), 521);
  EXPECT_DOUBLE_EQ(plot.highlightWidth(), 58);
  // The same shape as the bar's own path but starting at x = 0, since highlightX already carries
  // the 521.
  EXPECT_EQ(plot.highlightClaude(), roundedTopBar(QRectF(0, 30, 58, 90), 0));
  EXPECT_EQ(plot.highlightCodex(), roundedTopBar(QRectF(0, 0, 58, 30), 3));
  EXPECT_EQ(bar(4, "barOpacity").toDouble(), 0.42);
  EXPECT_EQ(bar(5, "barOpacity").toDouble(), 1.0);
  plot.setHover(6);
  EXPECT_TRUE(plot.highlightClaude().isEmpty()) << "Tuesday has no Claude Code segment";
  EXPECT_EQ(plot.highlightCodex(), roundedTopBar(QRectF(0, 60, 58, 60), 3));
  plot.setHover(-1);
  EXPECT_FALSE(bar(6, "claudeShown").toBool());
  EXPECT_TRUE(bar(6, "claudePath").toString().isEmpty());
  EXPECT_FALSE(bar(0, "codexShown").toBool());
  EXPECT_EQ(bar(5, "claudeLabel"), "Claude Code, Mon");
  EXPECT_EQ(bar(5, "claudeValue"), "300 tokens");
  EXPECT_EQ(bar(6, "codexLabel"), "Codex, Tue");
  EXPECT_EQ(bar(6, "codexValue"), "200 tokens");
  EXPECT_FALSE(plot.capsuleShown());
  EXPECT_EQ(labels(), (QStringList{"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"}));
  EXPECT_DOUBLE_EQ(at(*plot.labels(), 0, "centre").toDouble(), 50) << "no shift in a week";

  // Data equal to what is shown is dropped before anything is announced.
  plot.setData(week, Period::week, false);
  EXPECT_EQ(data.count(), 1) << "the same data changes nothing";
}

// A peak of 1,234,567 takes four steps of 400K. Offsets are measured from the top of the plot, so
// zero lies at 120 and each step is 30 points higher. Only the zero line is solid.
TEST_F(PlotPresenterTest, GridLinesAndTheirLabels) {
  plot.setData(reportOf(7, {event(local(2025, 3, 3, 9), "claude-opus-4-5", Provider::claude,
                                  Tokens(1'234'567, 0, 0, 0, 0, 0))}),
               Period::week, false);
  const PlotTicksModel& ticks = *plot.ticks();
  ASSERT_EQ(ticks.rowCount(), 5);
  const char* labels[] = {"0", "400K", "800K", "1.2M", "1.6M"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(at(ticks, i, "offset").toDouble(), 120 - 30 * i);
    EXPECT_EQ(at(ticks, i, "label"), labels[i]);
    EXPECT_EQ(at(ticks, i, "strokeStyle").toInt(), i == 0 ? Qt::SolidLine : Qt::DashLine);
  }
}

TEST_F(PlotPresenterTest, ViewSizesThePlotAreaBeforeTheBarsAreLaidOut) {
  // A view whose value column follows the labels narrows the plot area as soon as new data
  // is announced; the bars are then laid out once, at the final width.
  QObject view;
  // The labels must be ready when dataChanged is sent, because the handler reads them. With `view`
  // as its context, the connection ends when `view` is destroyed, so the lambda can't run after
  // the test.
  QObject::connect(&plot, &PlotPresenter::dataChanged, &view, [&] {
    EXPECT_EQ(plot.tickLabels(), (QStringList{"0", "400K", "800K", "1.2M", "1.6M"}));
    plot.setPlotWidth(650);
  });
  QSignalSpy inserted(plot.bars(), &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(plot.bars(), &QAbstractItemModel::dataChanged);
  plot.setData(reportOf(7, {event(local(2025, 3, 3, 9), "claude-opus-4-5", Provider::claude,
                                  Tokens(1'234'567, 0, 0, 0, 0, 0))}),
               Period::week, false);
  // The bars start out empty, so a single insertion shows that they were laid out after the
  // handler had set the width. Laid out earlier, they would need a correction, which would show up
  // as dataChanged.
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(changed.count(), 0) << "no second pass over the bars";
  EXPECT_DOUBLE_EQ(bar(6, "barWidth").toDouble(), 0.58 * 650 / 7);
}

TEST_F(PlotPresenterTest, DollarsAndTheirTicks) {
  const Report report = reportOf(7, {event(local(2025, 3, 3, 9), "claude-opus-4-5",
                                           Provider::claude, Tokens(1000, 0, 0, 0, 0, 0))});
  plot.setData(report, Period::week, true);
  EXPECT_EQ(plot.valueName(), "Estimated API cost");
  // The expected text comes from the report's own total for Monday, so the test doesn't fix a
  // price.
  EXPECT_EQ(bar(5, "claudeValue"), QString::fromStdString(usd(report.buckets[5].total.dollars)));
  EXPECT_EQ(at(*plot.ticks(), 0, "label"), "$0");
}

TEST_F(PlotPresenterTest, LabelsOfADayAMonthAndAQuarter) {
  // A day has 24 hourly buckets with a label on every fourth. "4AM" belongs to bucket 4 and is
  // centred on it, at 4.5 * 700 / 24 = 131.25.
  plot.setData(reportOf(1, {}), Period::today, false);
  EXPECT_EQ(labels(), (QStringList{"12AM", "4AM", "8AM", "12PM", "4PM", "8PM"}));
  EXPECT_DOUBLE_EQ(at(*plot.labels(), 1, "centre").toDouble(), 4.5 * 700 / 24);
  EXPECT_DOUBLE_EQ(bar(0, "barWidth").toDouble(), 0.71 * 700 / 24);

  // Thirty buckets with a label on every fifth, from February 3. Only the first is shifted, by 8
  // points; the second stays centred on bucket 5.
  plot.setData(reportOf(30, {}), Period::month, false);
  EXPECT_EQ(labels(), (QStringList{"Feb 3", "Feb 8", "Feb 13", "Feb 18", "Feb 23", "Feb 28"}));
  EXPECT_DOUBLE_EQ(at(*plot.labels(), 0, "centre").toDouble(), 0.5 * 700 / 30 + 8)
      << "the first label moves off the leading edge";
  EXPECT_DOUBLE_EQ(at(*plot.labels(), 1, "centre").toDouble(), 5.5 * 700 / 30);

  // Ninety buckets with a label on every fifteenth. Today is the last one, bucket 89, and its bar
  // is centred at 89.5 columns.
  plot.setData(reportOf(90, {event(local(2025, 3, 4, 9), "claude-opus-4-5", Provider::claude,
                                   Tokens(10, 0, 0, 0, 0, 0))}),
               Period::quarter, false);
  EXPECT_EQ(labels(), (QStringList{"Dec 5", "Dec 20", "Jan 4", "Jan 19", "Feb 3", "Feb 18"}));
  const double width = 0.71 * 700 / 90;
  // 10 tokens on a scale of 12: 100 of 120 points.
  EXPECT_EQ(bar(89, "claudePath"),
            roundedTopBar(QRectF(89.5 * 700 / 90 - width / 2, 20, width, 100), 1))
      << "thin bars of a quarter get a radius of 1";
}

// An empty chart still gets a scale of four steps of 1, so there is never a step of zero to divide
// by. The text tells two cases apart: no usage at all, and usage whose model has no price. The
// second shows only for dollars; in tokens the same report has bars and needs no text.
TEST_F(PlotPresenterTest, EmptyChartSaysWhy) {
  plot.setData(reportOf(7, {}), Period::week, false);
  EXPECT_EQ(plot.scale(), (YScale{1, 4}));
  EXPECT_EQ(plot.capsuleText(), "No usage recorded");
  const Report unpriced = reportOf(
      7, {event(local(2025, 3, 3, 9), "mystery", Provider::claude, Tokens(10, 0, 0, 0, 0, 0))});
  plot.setData(unpriced, Period::week, true);
  EXPECT_EQ(plot.capsuleText(), "No pricing available for this period");
  plot.setData(unpriced, Period::week, false);
  EXPECT_FALSE(plot.capsuleShown());
}

TEST_F(PlotPresenterTest, HoverOnlyOnAChangeOfBucket) {
  plot.setData(reportOf(7, {}), Period::week, false);
  QSignalSpy hover(&plot, &PlotPresenter::hoverChanged);
  QSignalSpy bars(plot.bars(), &QAbstractItemModel::dataChanged);
  // Moves through 100 positions, 7 points apart, across seven columns. The first move enters
  // bucket 0 from no hover, which makes seven changes and not six.
  for (double x = 0; x < 700; x += 7) plot.hoverAt(x, 60);
  EXPECT_EQ(hover.count(), 7) << "one change per bucket crossed";
  EXPECT_EQ(plot.hover(), 6);
  plot.hoverAt(700, 60);
  EXPECT_EQ(plot.hover(), -1) << "past the trailing edge";
  plot.hoverAt(350, 60);
  plot.hoverAt(350, -1);
  EXPECT_EQ(plot.hover(), -1) << "above the plot area";
  plot.hoverAt(350, 60);
  bars.clear();
  plot.hoverAt(450, 60);
  // Bucket 3 is dimmed and bucket 4 restored. The other bars were dimmed already and stay as they
  // are.
  EXPECT_EQ(bars.count(), 2) << "only the two bars whose opacity changed";
  // Seven from the sweep, then past the edge, back in, out above, back in, and on to bucket 4: 7 +
  // 5 = 12.
  EXPECT_EQ(hover.count(), 12);
  plot.hoverEnded();
  plot.hoverEnded();
  EXPECT_EQ(hover.count(), 13) << "leaving once is one change";
}

// Without a size there is no column to find, so a hover must come to -1. At 70 points wide each of
// the seven columns is 10, and x = 15 falls in bucket 1. The repeated height isn't a change, so
// the geometry signals twice.
TEST_F(PlotPresenterTest, NoHoverBeforeThePlotAreaHasASize) {
  PlotPresenter unsized;
  unsized.setData(reportOf(7, {}), Period::week, false);
  unsized.hoverAt(10, 10);
  EXPECT_EQ(unsized.hover(), -1);
  QSignalSpy geometry(&unsized, &PlotPresenter::geometryChanged);
  unsized.setPlotWidth(70);
  unsized.setPlotHeight(10);
  unsized.setPlotHeight(10);
  EXPECT_EQ(geometry.count(), 2);
  unsized.hoverAt(15, 5);
  EXPECT_EQ(unsized.hover(), 1);
}

// Bucket 20 exists in a month of 30 but not in a week of 7. The index is kept as it is, so dimming
// has to check that it points at a bar; otherwise the whole week would fade with nothing
// highlighted.
TEST_F(PlotPresenterTest, HoverPastTheBarsDimsNothing) {
  plot.setData(reportOf(30, {}), Period::month, false);
  plot.setHover(20);
  plot.setData(reportOf(7, {}), Period::week, false);
  EXPECT_EQ(plot.hover(), 20) << "the owner decides when the hover goes";
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bar(i, "barOpacity").toDouble(), 1.0);
}

}  // namespace
}  // namespace brimwell
