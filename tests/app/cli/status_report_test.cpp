// The status command's reports for a fixed snapshot: text and JSON line by line, and the
// waybar line's classes.
#include "app/cli/status_report.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "tests/app/state/state_fixtures.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;

// The plans' ages and resets are counted in seconds from this instant, so moving it also moves the
// expected clock times: 80 * 60 seconds later is 14:00, and three hours earlier is 9:40 AM.
const Instant kNow = local(2026, 12, 15, 12, 40);

// Dereferences what make returns without checking it, so pass only a length in minutes and a used
// percentage that make accepts.
WindowLimit window(int64_t minutes, double used, Instant reset) {
  return *WindowLimit::make(minutes, used, reset);
}

// Holds the events and the plans apart from the rendering, so a test can change either one and
// call report again to see the effect.
class StatusReportTest : public ::testing::Test {
 protected:
  // The four events are spread so that each longer period adds exactly one. Today has 11,900,000
  // Claude tokens and 412,000 Codex tokens, 12,312,000 in all; seven days add the 2,000,000 of
  // December 12, and 90 days add the 5,000,000 of November 20.
  StatusReportTest() {
    events_ = {
        event(local(2026, 12, 15, 9, 0), "claude-opus-4-5", Provider::claude,
              Tokens(1'000'000, 10'000'000, 0, 0, 900'000, 0)),
        event(local(2026, 12, 15, 10, 0), "gpt-6.2-sol", Provider::codex,
              Tokens(400'000, 0, 0, 0, 12'000, 0)),
        event(local(2026, 12, 12, 10, 0), "claude-opus-4-5", Provider::claude,
              Tokens(2'000'000, 0, 0, 0, 0, 0)),
        event(local(2026, 11, 20, 10, 0), "gpt-6.2-sol", Provider::codex,
              Tokens(5'000'000, 0, 0, 0, 0, 0)),
    };
    // Reported five minutes ago, which still counts as current: the JSON says it is not stale and
    // the text gives no report time.
    snapshot_.plans.set(Provider::claude,
                        Plan{"Max",
                             kNow.advanced(-300),
                             {window(300, 62, kNow.advanced(80 * 60)),
                              window(10080, 18, kNow.advanced((4 * 24 + 2) * 3600))}});
    // Has no plan name and is three hours old, to cover the null name and the stale mark. Its one
    // window resets at the same moment as Claude's weekly one, 4 * 24 + 2 hours ahead, shown as
    // "4d 2h".
    snapshot_.plans.set(Provider::codex,
                        Plan{std::nullopt,
                             kNow.advanced(-3 * 3600),
                             {window(10080, 18, kNow.advanced((4 * 24 + 2) * 3600))}});
  }

  std::string report(StatusFormat format, int days = 1, bool used = true, int bar = 1) {
    // Rebuilt from events_ on each call, so events a test adds later are counted. It must come
    // before the reports, which are computed from this list's span.
    snapshot_.events = EventList(std::make_shared<const std::vector<Event>>(events_));
    const MenuReports reports(snapshot_.events.span(), kNow, testing::newYork());
    return statusReport(StatusReportInputs{.snapshot = snapshot_,
                                           .reports = reports,
                                           .now = kNow,
                                           .days = days,
                                           .used = used,
                                           .bar = bar},
                        format);
  }

  // Output that doesn't parse gives an empty object here, so a broken report shows up as failed
  // value checks in the tests.
  QJsonObject json(int days = 1) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(report(StatusFormat::json, days)))
        .object();
  }

  std::vector<Event> events_;
  Snapshot snapshot_;
};

TEST_F(StatusReportTest, TextShowsThePeriodAndEveryCurrentWindow) {
  // The whole text is compared, including the padding that lines up the columns and the final line
  // break. Only the stale Codex plan gets a "last reported" note.
  EXPECT_EQ(report(StatusFormat::text),
            "Today  12.3M tokens  $34.28   (Claude Code 11.9M \u00b7 Codex 412K)\n"
            "Claude Code  5 hours  62% used  resets in 1h 20m\n"
            "Claude Code  Weekly   18% used  resets in 4d 2h\n"
            "Codex        Weekly   18% used  resets in 4d 2h  (last reported Dec 15 at 9:40 AM)\n");
}

TEST_F(StatusReportTest, TextFollowsThePeriodAndTheUsedOrLeftChoice) {
  const std::string week = report(StatusFormat::text, 7, false);
  // Only the first line depends on the period. The extra 2,000,000 tokens raise the cost by $10,
  // from $34.28 to $44.28.
  EXPECT_EQ(week.substr(0, week.find('\n')),
            "7 days  14.3M tokens  $44.28   (Claude Code 13.9M \u00b7 Codex 412K)");
  // With used set to false the same window shows what remains: 100 - 62 = 38.
  EXPECT_NE(week.find("5 hours  38% left"), std::string::npos) << week;
  const std::string quarter = report(StatusFormat::text, 90);
  EXPECT_EQ(quarter.substr(0, quarter.find('\n')),
            "90 days  19.3M tokens  $64.28   (Claude Code 13.9M \u00b7 Codex 5.41M)");
}

TEST_F(StatusReportTest, TextMarksUnpricedUsageNoPlansAndIncompleteTotals) {
  // An event without explicit tokens carries 150, so Codex goes from 412K to 412.2K. Its model has
  // no price, so the dollars stay the same and gain the "at least" sign.
  events_.push_back(event(local(2026, 12, 15, 11, 0), "house-model-x", Provider::codex));
  snapshot_.plans = {};
  snapshot_.invalid = 2;
  EXPECT_EQ(report(StatusFormat::text),
            "Today  12.3M tokens  \u2265 $34.28   (Claude Code 11.9M \u00b7 Codex 412.2K)\n"
            "Claude Code  no data\n"
            "Codex        no data\n"
            "Totals may be incomplete.\n");
}

TEST_F(StatusReportTest, JsonHoldsTokensCostAndWindows) {
  const QJsonObject root = json();
  EXPECT_EQ(root["version"].toInt(), 1);
  EXPECT_EQ(root["period"]["days"].toInt(), 1);
  EXPECT_EQ(root["period"]["start"].toString(), "2026-12-15T00:00:00-05:00");
  EXPECT_EQ(root["generated"].toString(), "2026-12-15T12:40:00-05:00");
  EXPECT_EQ(root["total"]["tokens"]["total"].toInteger(), 12'312'000);
  EXPECT_EQ(root["total"]["tokens"]["cache_reads"].toInteger(), 10'000'000);
  EXPECT_TRUE(root["total"]["cost"]["priced"].toBool());

  const QJsonArray providers = root["providers"].toArray();
  ASSERT_EQ(providers.size(), 2);
  const QJsonObject claude = providers[0].toObject();
  EXPECT_EQ(claude["id"].toString(), "claude");
  EXPECT_EQ(claude["tokens"]["total"].toInteger(), 11'900'000);
  EXPECT_EQ(claude["plan"]["name"].toString(), "Max");
  EXPECT_FALSE(claude["plan"]["stale"].toBool());
  const QJsonObject fiveHours = claude["plan"]["windows"][0].toObject();
  EXPECT_EQ(fiveHours["kind"].toString(), "five_hour");
  EXPECT_EQ(fiveHours["used"].toDouble(), 62);
  EXPECT_EQ(fiveHours["left"].toDouble(), 38);
  EXPECT_EQ(fiveHours["resets_at"].toString(), "2026-12-15T14:00:00-05:00");
  EXPECT_EQ(claude["plan"]["windows"][1]["kind"].toString(), "weekly");
  const QJsonObject codex = providers[1].toObject();
  EXPECT_TRUE(codex["plan"]["name"].isNull());
  EXPECT_TRUE(codex["plan"]["stale"].toBool());

  // One minute before now, so it still falls in today's period. The root object read earlier is
  // kept to compare the cost before and after.
  events_.push_back(event(kNow.advanced(-60), "house-model-x", Provider::codex));
  snapshot_.plans = {};
  const QJsonObject unpriced = json();
  EXPECT_FALSE(unpriced["total"]["cost"]["priced"].toBool());
  EXPECT_EQ(unpriced["total"]["cost"]["unpriced_tokens"].toInteger(), 150);
  // Unpriced tokens are counted separately and add nothing to the dollars.
  EXPECT_EQ(unpriced["total"]["cost"]["usd"].toDouble(), root["total"]["cost"]["usd"].toDouble());
  EXPECT_TRUE(unpriced["providers"][0]["plan"].isNull());
}

TEST_F(StatusReportTest, WaybarClassFollowsTheMostUsedWindow) {
  const struct {
    // Claude's windows stay at 62 and 18 percent, so each value here must be above 62 for the
    // Codex window to decide the class.
    double used;
    const char* className;
  } cases[] = {{74, "ok"}, {75, "warning"}, {89.9, "warning"}, {90, "critical"}, {100, "critical"}};
  for (const auto& c : cases) {
    snapshot_.plans.set(Provider::codex,
                        Plan{std::nullopt, kNow, {window(300, c.used, kNow.advanced(600))}});
    const QJsonObject line =
        QJsonDocument::fromJson(QByteArray::fromStdString(report(StatusFormat::waybar))).object();
    // The class comes from the unrounded value: 89.9 is still a warning, though the percentage
    // beside it rounds to 90.
    EXPECT_EQ(line["class"].toString(), c.className) << c.used;
    EXPECT_EQ(line["percentage"].toInt(), std::lround(c.used)) << c.used;
  }
}

TEST_F(StatusReportTest, WaybarTextIsTheStatusItemsTitle) {
  const std::string line = report(StatusFormat::waybar);
  ASSERT_EQ(line.back(), '\n');
  // The tooltip's own line breaks are escaped inside the JSON, so the only real one ends the line.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  const QJsonObject tokens = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
  EXPECT_EQ(tokens["text"].toString(), "12.3M");
  EXPECT_EQ(tokens["tooltip"].toString(),
            "12,312,000 tokens today\nClaude Code \u00b7 62% used \u00b7 1h 20m\n"
            "Codex \u00b7 18% used \u00b7 4d 2h");
  // Renders again on each call, so it sees the plans being cleared below.
  const auto text = [&](int bar, bool used) {
    return QJsonDocument::fromJson(
               QByteArray::fromStdString(report(StatusFormat::waybar, 1, used, bar)))
        .object()["text"]
        .toString();
  };
  // The most used window across both providers supplies the number: Claude's 62, not Codex's 18.
  EXPECT_EQ(text(2, true), "62%");
  EXPECT_EQ(text(2, false), "38%");
  EXPECT_EQ(text(0, true), "12.3M") << "a bar has no icon to show alone";
  snapshot_.plans = {};
  // With no window to take a percentage from, the text falls back to the tokens.
  EXPECT_EQ(text(2, true), "12.3M");
}

}  // namespace
}  // namespace brimwell
