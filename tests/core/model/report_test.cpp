// Reports: the bucket row, which events count and where, per-model sums and narrowing.
#include "core/model/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>

#include "allocation_counter.h"
#include "core/model/iso_time.h"

namespace brimwell {
namespace {

// Builds reports from hand-made and random event lists and checks their buckets, totals and
// groupings against independent counts. Three ways to the same report are held against each other:
// building over the whole list, narrowing a finished report to one provider, and adding appended
// events to an earlier report. Many of the instants lie on or near clock changes, where a day has
// 23 or 25 hours. Texts given to at() must be valid timestamps, since the optional is dereferenced
// unchecked.
Instant at(const char* text) { return *isoTime(text); }

// The function-local static looks the zone up once, on first use, and the tests share it by
// reference.
const Calendar& newYork() {
  static const Calendar calendar = *Calendar::named("America/New_York");
  return calendar;
}

// Every event made here has id 0, so tests that count several of them also show that equal ids are
// not merged.
Event event(Instant time, const char* model = "claude-opus-4-6",
            Provider provider = Provider::claude, Tokens tokens = Tokens(100, 0, 0, 0, 10, 0)) {
  return Event{0, time, model, provider, tokens};
}

void expectEmpty(const Totals& totals) { EXPECT_EQ(totals, Totals{}); }

TEST(ReportTest, EmptyEventsGiveTheFullRowOfEmptyBuckets) {
  struct Case {
    int days;
    const char* now;
    size_t buckets;
    const char* start;
    const char* end;
  };
  // Exactly one day gives hourly buckets, 23 or 25 of them when the clocks change. Zero and
  // negative day counts give a single bucket for the whole of today, not hours. Longer periods
  // count today as their last day: 7 days to 10 March start on 4 March.
  const Case cases[] = {
      {1, "2026-03-10T15:00:00-04:00", 24, "2026-03-10T00:00:00-04:00",
       "2026-03-11T00:00:00-04:00"},
      {1, "2026-03-08T12:00:00-04:00", 23, "2026-03-08T00:00:00-05:00",
       "2026-03-09T00:00:00-04:00"},
      {1, "2026-11-01T23:59:59-05:00", 25, "2026-11-01T00:00:00-04:00",
       "2026-11-02T00:00:00-05:00"},
      {0, "2026-03-10T15:00:00-04:00", 1, "2026-03-10T00:00:00-04:00", "2026-03-11T00:00:00-04:00"},
      {-5, "2026-03-10T15:00:00-04:00", 1, "2026-03-10T00:00:00-04:00",
       "2026-03-11T00:00:00-04:00"},
      {2, "2026-03-08T12:00:00-04:00", 2, "2026-03-07T00:00:00-05:00", "2026-03-09T00:00:00-04:00"},
      {7, "2026-03-10T15:00:00-04:00", 7, "2026-03-04T00:00:00-05:00", "2026-03-11T00:00:00-04:00"},
      {30, "2026-03-10T15:00:00-04:00", 30, "2026-02-09T00:00:00-05:00",
       "2026-03-11T00:00:00-04:00"},
      {90, "2026-11-20T08:00:00-05:00", 90, "2026-08-23T00:00:00-04:00",
       "2026-11-21T00:00:00-05:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days to " + c.now);
    const Report report({}, c.days, std::nullopt, at(c.now), newYork());
    ASSERT_EQ(report.buckets.size(), c.buckets);
    EXPECT_EQ(report.start, at(c.start));
    EXPECT_EQ(report.end, at(c.end));
    EXPECT_EQ(report.buckets.front().id, report.start);
    // Neighbouring ids must be one calendar step apart, so the row has no gap or overlap even
    // across a clock change, where a day step is not 86400 seconds.
    for (size_t i = 1; i < report.buckets.size(); ++i) {
      const Instant previous = report.buckets[i - 1].id;
      EXPECT_EQ(report.buckets[i].id, c.days == 1 ? newYork().addingHours(previous, 1)
                                                  : newYork().addingDays(previous, 1));
    }
    // One more step from the last bucket must land on the report's end, which closes the row.
    const Instant last = report.buckets.back().id;
    EXPECT_EQ(c.days == 1 ? newYork().addingHours(last, 1) : newYork().addingDays(last, 1),
              report.end);
    for (const Bucket& bucket : report.buckets) {
      expectEmpty(bucket.total);
      EXPECT_TRUE(bucket.byProvider.empty());
    }
    expectEmpty(report.total);
    EXPECT_TRUE(report.byProvider.empty());
    EXPECT_TRUE(report.models.empty());
  }
}

TEST(ReportTest, CountsFromStartThroughNowOnly) {
  const Instant now = at("2026-03-10T15:00:00-04:00");
  const Instant start = at("2026-03-10T00:00:00-04:00");
  // Both bounds are inclusive, so the events at start and at now count. The NaN time compares
  // false with either bound, so a check that only rejects times before start or after now would
  // let it through.
  const std::vector<Event> events = {
      event(start),                // first bucket
      event(now),                  // counted
      event(now.advanced(1)),      // after now, though before the end
      event(start.advanced(-60)),  // yesterday 23:59
      event(Instant{std::nan("")}),
  };
  const Report report(events, 1, std::nullopt, now, newYork());
  EXPECT_EQ(report.total.requests, 2);
  EXPECT_EQ(report.buckets[0].total.requests, 1);
  // No clock change falls on this day, so the bucket index equals the hour: 15:00 is bucket 15.
  EXPECT_EQ(report.buckets[15].total.requests, 1);
  // Summing the buckets catches an event that was left out of the total but still put into some
  // bucket.
  int64_t inBuckets = 0;
  for (const Bucket& bucket : report.buckets) inBuckets += bucket.total.requests;
  EXPECT_EQ(inBuckets, 2);
}

TEST(ReportTest, EventAtHalfPastTwoLandsInItsHourOrDay) {
  const Instant now = at("2026-03-08T22:00:00-04:00");
  const Instant halfPast = at("2026-03-08T14:30:00-04:00");
  const Report hourly(std::vector{event(halfPast)}, 1, std::nullopt, now, newYork());
  // The day began in winter time and lost an hour at 02:00: 14:00 is its 14th bucket.
  ASSERT_EQ(hourly.buckets[13].total.requests, 1);
  EXPECT_EQ(hourly.buckets[13].id, at("2026-03-08T14:00:00-04:00"));

  // Seven days to 8 March start on 2 March, so the event's day is the last bucket, index 6, and
  // its id carries the winter offset in force at that midnight.
  const Report daily(std::vector{event(halfPast)}, 7, std::nullopt, now, newYork());
  ASSERT_EQ(daily.buckets[6].total.requests, 1);
  EXPECT_EQ(daily.buckets[6].id, at("2026-03-08T00:00:00-05:00"));
}

TEST(ReportTest, UnpricedModelsAndProvidersSharingAName) {
  const Instant now = at("2026-03-10T15:00:00-04:00");
  const Instant t = at("2026-03-10T09:00:00-04:00");
  const std::vector<Event> events = {
      event(t, "unknown", Provider::claude, Tokens(1, 2, 3, 4, 50, 40)),
      event(t, "unknown", Provider::codex, Tokens(100, 0, 0, 0, 0, 0)),
      event(t, "gpt-6-luna", Provider::codex, Tokens(1'000'000, 0, 0, 0, 0, 0)),
  };
  const Report report(events, 7, std::nullopt, now, newYork());
  EXPECT_EQ(report.models.size(), 3u);
  const Totals& claudeUnknown = report.models.at(ModelID{"unknown", Provider::claude});
  // 1 + 2 + 3 + 4 + 50 = 60: the 40 reasoning tokens are already part of the 50 output tokens and
  // are not added again.
  EXPECT_EQ(claudeUnknown.unknown, 60);
  EXPECT_EQ(claudeUnknown.dollars, 0);
  EXPECT_EQ(claudeUnknown.requests, 1);
  EXPECT_EQ(report.models.at(ModelID{"unknown", Provider::codex}).unknown, 100);
  // One provider's sum mixes both kinds: the unpriced model brings the 100 unknown tokens, and the
  // priced one brings all the dollars.
  EXPECT_EQ(report.byProvider.find(Provider::codex)->unknown, 100);
  EXPECT_EQ(report.byProvider.find(Provider::codex)->dollars, 0.2);
  EXPECT_EQ(report.total.unknown, 160);
  // An unpriced response still counts as a request.
  EXPECT_EQ(report.total.requests, 3);
  EXPECT_EQ(report.buckets[6].total, report.total);
}

TEST(ReportTest, FilterLeavesOtherProvidersOut) {
  const Instant now = at("2026-03-10T15:00:00-04:00");
  const Instant t = at("2026-03-09T09:00:00-04:00");
  const std::vector<Event> events = {
      event(t, "claude-opus-4-6", Provider::claude),
      event(t, "gpt-6.2-sol", Provider::codex),
  };
  const Report report(events, 7, Provider::codex, now, newYork());
  EXPECT_EQ(report.total.requests, 1);
  // A provider that was filtered out has no entry at all, rather than an entry of zeros.
  EXPECT_FALSE(report.byProvider.contains(Provider::claude));
  EXPECT_EQ(report.byProvider.size(), 1);
  EXPECT_EQ(report.models.size(), 1u);
  EXPECT_TRUE(report.models.contains(ModelID{"gpt-6.2-sol", Provider::codex}));
  // Bucket 5 of the seven ending on 10 March is 9 March, the day that holds both events.
  EXPECT_FALSE(report.buckets[5].byProvider.contains(Provider::claude));
}

TEST(ReportTest, NarrowingWithoutAProviderOrToOneWithoutEvents) {
  const Instant now = at("2026-03-10T15:00:00-04:00");
  const Report report(std::vector{event(at("2026-03-10T09:00:00-04:00"))}, 1, std::nullopt, now,
                      newYork());
  EXPECT_EQ(report.filtered(std::nullopt), report);

  // Narrowing to a provider without events empties the sums but keeps the bucket row and the
  // period, so the result has the same shape as the full report.
  const Report codex = report.filtered(Provider::codex);
  expectEmpty(codex.total);
  EXPECT_TRUE(codex.byProvider.empty());
  EXPECT_TRUE(codex.models.empty());
  ASSERT_EQ(codex.buckets.size(), report.buckets.size());
  for (size_t i = 0; i < codex.buckets.size(); ++i) {
    EXPECT_EQ(codex.buckets[i].id, report.buckets[i].id);
    expectEmpty(codex.buckets[i].total);
    EXPECT_TRUE(codex.buckets[i].byProvider.empty());
  }
  EXPECT_EQ(codex.start, report.start);
  EXPECT_EQ(codex.end, report.end);
}

// Events at random times around `now`, many on bucket boundaries, over a handful of models of
// both providers, some unpriced, some large enough for the higher price row.
std::vector<Event> randomEvents(const Calendar& calendar, Instant now, size_t count) {
  // The fixed seed gives the same events on each run of a build, so a failure can be repeated.
  std::mt19937_64 random(20260308);
  const char* models[] = {"claude-opus-4-6", "claude-haiku-5-5", "gpt-6.2-sol",
                          "gpt-6-luna",      "unknown",          "claude-opus-4-6-experimental"};
  const Instant today = calendar.startOfDay(now);
  std::vector<Event> events;
  for (size_t i = 0; i < count; ++i) {
    Instant time;
    switch (random() % 4) {
      case 0:  // exactly on a midnight
        // Goes back up to 99 days, so some of these midnights fall before even the 90-day period.
        time = calendar.addingDays(today, -static_cast<int>(random() % 100));
        break;
      case 1:  // exactly on an hour of today
        // Offsets 0 to 25 cover all the hours of a 25-hour day and also reach the midnight after
        // it.
        time = calendar.addingHours(today, static_cast<int>(random() % 26));
        break;
      default:  // anywhere from 100 days back to a day ahead, with a fraction
        time = now.advanced(-100 * 86400.0 + static_cast<double>(random() % (101 * 86400)) +
                            static_cast<double>(random() % 1000) / 1000);
    }
    // About a third of the events draw input and cached input of up to 199,999 tokens each, so a
    // prompt can come close to 400,000.
    const int64_t scale = random() % 3 == 0 ? 200'000 : 5'000;
    const Tokens tokens(static_cast<int64_t>(random() % scale), random() % scale, random() % 500,
                        random() % 500, random() % 4000, random() % 4000);
    // Model and provider are drawn independently, so the same name turns up under both providers
    // and must be kept apart by its key.
    events.push_back(Event{random(), time, models[random() % 6],
                           random() % 2 ? Provider::claude : Provider::codex, tokens});
  }
  return events;
}

TEST(ReportTest, AgreesWithANaiveCountAndNarrowingAgreesWithFiltering) {
  const Instant now = at("2026-11-01T13:17:05.25-05:00");
  const std::vector<Event> events = randomEvents(newYork(), now, 4000);
  for (int days : {1, 7, 30, 90, 0}) {
    SCOPED_TRACE(days);
    const Report all(events, days, std::nullopt, now, newYork());

    // Each event in the last bucket that starts at or before it, totals summed in list order.
    std::vector<Totals> buckets(all.buckets.size());
    Totals total;
    for (const Event& e : events) {
      // The upper bound is now, not the report's end: an event later today is left out although
      // its bucket exists.
      if (e.time < all.start || now < e.time) continue;
      size_t i = 0;
      while (i + 1 < all.buckets.size() && all.buckets[i + 1].id <= e.time) ++i;
      buckets[i].add(e);
      total.add(e);
    }
    // Compared without a tolerance, dollars included. Floating-point sums depend on the order of
    // adding, so the report has to add events in list order just as this loop does.
    EXPECT_EQ(all.total, total);
    EXPECT_GT(total.requests, 0);
    for (size_t i = 0; i < buckets.size(); ++i) EXPECT_EQ(all.buckets[i].total, buckets[i]) << i;

    // Summing per provider or per model adds the same dollars in another grouping, which can round
    // differently. Hence the integer counters must match exactly, while dollars get a relative
    // tolerance of 1e-9.
    Totals byProvider, byModel;
    all.byProvider.forEach([&](Provider, const Totals& t) { byProvider.include(t); });
    for (const auto& [id, t] : all.models) byModel.include(t);
    for (Totals* sum : {&byProvider, &byModel}) {
      EXPECT_EQ(sum->tokens, total.tokens);
      EXPECT_EQ(sum->requests, total.requests);
      EXPECT_EQ(sum->unknown, total.unknown);
      EXPECT_NEAR(sum->dollars, total.dollars, 1e-9 * total.dollars);
    }

    for (Provider p : allProviders) {
      // Building with a filter and narrowing afterwards must give equal reports, so each
      // provider's sums have to be kept separately, per bucket too, while the full report is
      // built.
      EXPECT_EQ(Report(events, days, p, now, newYork()), all.filtered(p)) << rawValue(p);
    }
  }
}

// A report that takes in the events appended to its list, at a later `now` of the same day,
// equals the report built over the whole list then, after every step: each sum adds the same
// events in the same order.
TEST(ReportTest, TakingInAppendedEventsEqualsBuildingOverTheWholeList) {
  const Calendar& calendar = newYork();
  const Instant now = at("2026-11-01T13:17:05.25-05:00");  // a day of 25 hours
  const std::vector<Event> shuffled = randomEvents(calendar, now, 1000);
  std::vector<Event> sorted = shuffled;
  // A stable sort keeps events of equal time, such as those on the same midnight, in a fixed
  // order, which the order-dependent dollar sums need.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  // Gives the number of sorted events at or before a time, which is also the index of the first
  // event after it.
  auto countUpTo = [&](Instant time) {
    return static_cast<size_t>(
        std::upper_bound(sorted.begin(), sorted.end(), time,
                         [](Instant t, const Event& e) { return t < e.time; }) -
        sorted.begin());
  };

  struct Step {
    size_t events;  // the list's length
    Instant now;
  };
  struct Case {
    const char* what;
    const std::vector<Event>* list;
    std::vector<Step> steps;
  };
  std::vector<Case> cases;
  {
    // Each response appended as it happens, `now` its own time (counted: not after `now`).
    const Instant morning = calendar.addingHours(calendar.startOfDay(now), 8);
    // The first step builds over everything up to 08:00; each later step appends one event. When
    // two events share a time, now stands still between their steps.
    std::vector<Step> steps = {{countUpTo(morning), morning}};
    for (size_t i = steps[0].events; i < countUpTo(now); ++i)
      steps.push_back({i + 1, sorted[i].time});
    cases.push_back({"one response at a time", &sorted, std::move(steps)});
  }
  {
    // Bursts, each taken in halfway to the response after it.
    std::vector<Step> steps;
    // Starts with all events through today's midnight and grows by seven. The strict bound on end
    // keeps sorted[end], the response after the burst, inside the list.
    for (size_t end = countUpTo(calendar.startOfDay(now)); end < countUpTo(now); end += 7) {
      const Instant last = sorted[end - 1].time;
      // The midpoint is never before the last event taken in, so the whole burst counts, and never
      // after the next one.
      steps.push_back({end, last.advanced((sorted[end].time.seconds - last.seconds) / 2)});
    }
    cases.push_back({"bursts", &sorted, std::move(steps)});
  }
  {
    // Responses stamped ahead of `now` stay out while `now` has not reached them.
    const size_t upToNow = countUpTo(now);
    // This is the first event after now, so it is in the list but must not be counted yet.
    const Instant ahead = sorted[upToNow].time;
    // The later steps move now close to this event, and now has to stay within the same day for
    // the bucket row to remain valid.
    ASSERT_LT(ahead, calendar.startOfDay(calendar.addingDays(now, 1)));
    // The second step appends nothing and only moves now; the third appends three more events and
    // stops a millisecond short of the first one ahead.
    cases.push_back({"stamped ahead of now",
                     &sorted,
                     {{upToNow + 1, now},
                      {upToNow + 1, now.advanced((ahead.seconds - now.seconds) / 2)},
                      {upToNow + 4, ahead.advanced(-0.001)}}});
  }
  // A list in no order: older days, days before the period and later times mixed.
  cases.push_back({"a list in no order", &shuffled, {{0, now}, {1, now}, {400, now}, {1000, now}}});

  for (const Case& c : cases) {
    // The first step only builds the starting report, so a case with a single step would check
    // nothing.
    ASSERT_GE(c.steps.size(), 2u) << c.what;
    const std::span<const Event> list(*c.list);
    for (int days : {1, 7, 30, 90, 0}) {
      // The same filter goes to the constructor and to each add, so both the mixed and the
      // single-provider report are grown step by step.
      for (std::optional<Provider> filter :
           {std::optional<Provider>(), std::optional(Provider::claude)}) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(days) + " days" +
                     (filter ? ", Claude only" : ""));
        Report report(list.first(c.steps[0].events), days, filter, c.steps[0].now, calendar);
        for (size_t i = 1; i < c.steps.size(); ++i) {
          const Step& step = c.steps[i];
          // Only the new tail is passed: going from 1 to 400 events hands over the 399 events from
          // index 1 on.
          report.add(list.subspan(c.steps[i - 1].events, step.events - c.steps[i - 1].events),
                     filter, step.now);
          // Checked after every step and stopping at the first mismatch, because later steps would
          // build on a report that is already wrong.
          ASSERT_EQ(report, Report(list.first(step.events), days, filter, step.now, calendar))
              << "step " << i;
        }
      }
    }
  }
}

TEST(ReportTest, ManyModelsInterleavedEachGetTheirOwnSum) {
  const Instant now = at("2026-03-10T15:00:00-04:00");
  std::vector<std::string> names = {"claude-opus-4-6", "gpt-6.2-sol", "claude-haiku-5-5"};
  for (int i = 0; i < 40; ++i) names.push_back("model-" + std::to_string(i));
  std::vector<Event> events;
  std::unordered_map<ModelID, Totals> expected;
  for (int i = 0; i < 3000; ++i) {
    // The provider does not depend on the name, so the 43 names can form up to 86 keys.
    const Provider provider = i % 7 < 3 ? Provider::codex : Provider::claude;
    // Events lie a minute apart, so all 3000 span about 50 hours and stay inside the seven days.
    // Input grows to 2999 * 97 = 290,903 tokens, enough to pass the higher price row's threshold
    // of claude-haiku-5-5.
    Event e = event(now.advanced(-i * 60.0), "", provider, Tokens(i * 97, i, 3, 4, i % 50, 0));
    // The index moves by 13 or 14 modulo 43 from one event to the next, so neighbouring events
    // never share a name and remembering only the last model would not be enough.
    e.model = names[(i * 13 + i / 5) % names.size()];
    // Must come before the move below, which may leave e without its contents.
    expected[ModelID{e.model, e.provider}].add(e);
    events.push_back(std::move(e));
  }
  const Report report(events, 7, std::nullopt, now, newYork());
  EXPECT_EQ(report.models, expected);
}

TEST(ReportTest, BuildingAllocatesNothingPerEvent) {
  const Instant now = at("2026-03-10T15:00:00-04:00");
  // Making the lists first also sets up the shared New York calendar, so neither falls within the
  // counted stretch.
  const std::vector<Event> few = randomEvents(newYork(), now, 2000);
  const std::vector<Event> many = randomEvents(newYork(), now, 8000);
  auto allocationsFor = [&](const std::vector<Event>& events) {
    const size_t before = testing::allocationCount();
    const Report report(events, 30, std::nullopt, now, newYork());
    return testing::allocationCount() - before;
  };
  // Buckets and model entries may allocate, so the count need not be zero, only the same for both
  // lists. A single allocation per event would make them differ by 6000.
  EXPECT_EQ(allocationsFor(few), allocationsFor(many));
}

TEST(ReportTest, DaysStartAtMidnightWhereDstSkipsIt) {
  // Havana moved from 00:00 to 01:00 on 2026-03-08: that day starts at 01:00, the next ones
  // at midnight again, and the early hours of the next day belong to that day.
  const Calendar havana = *Calendar::named("America/Havana");
  const Instant now = at("2026-03-10T12:00:00-04:00");
  const Instant earlyMonday = at("2026-03-09T00:30:00-04:00");
  const Report week(std::vector{event(earlyMonday)}, 7, std::nullopt, now, havana);
  ASSERT_EQ(week.buckets.size(), 7u);
  // Index 4 of the days from 4 to 10 March is the day without a midnight.
  EXPECT_EQ(week.buckets[4].id, at("2026-03-08T01:00:00-04:00"));
  EXPECT_EQ(week.buckets[5].id, at("2026-03-09T00:00:00-04:00"));
  EXPECT_EQ(week.buckets[6].id, at("2026-03-10T00:00:00-04:00"));
  EXPECT_EQ(week.buckets[5].total.requests, 1);

  const Report skippedDay({}, 1, std::nullopt, at("2026-03-08T12:00:00-04:00"), havana);
  // The hours run from 01:00 to the next midnight, which makes 23.
  EXPECT_EQ(skippedDay.buckets.size(), 23u);
  EXPECT_EQ(skippedDay.end, at("2026-03-09T00:00:00-04:00"));
  const Report fromSkippedDay({}, 3, std::nullopt, at("2026-03-08T12:00:00-04:00"), havana);
  // Counting back from a day that starts at 01:00 must still reach midnight on 6 March, not 01:00.
  EXPECT_EQ(fromSkippedDay.start, at("2026-03-06T00:00:00-05:00"));
  EXPECT_EQ(fromSkippedDay.end, at("2026-03-09T00:00:00-04:00"));
  // Midnight twice on 2026-11-01: the day runs from the first one, 25 hours.
  EXPECT_EQ(Report({}, 1, std::nullopt, at("2026-11-01T12:00:00-05:00"), havana).buckets.size(),
            25u);
}

}  // namespace
}  // namespace brimwell
