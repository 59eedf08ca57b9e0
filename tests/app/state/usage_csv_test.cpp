// The CSV text of an export, byte for byte, and the proposed file name.
#include "app/state/usage_csv.h"

#include <gtest/gtest.h>

#include "tests/app/state/state_fixtures.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;
using testing::newYork;

// Feeds small lists of events to csv() and compares the text it returns, once as a whole and
// otherwise row by row. An event counts if it lies in the range and passes the provider filter;
// its day comes from the calendar given, and events sharing day, model identifier and provider add
// up to one row. The rows helper checks and removes the head kept here, a UTF-8 byte order mark,
// the column names and a CR LF, then splits what follows. The last test covers the file name
// proposed for an export.
const std::string kHead = std::string("\xEF\xBB\xBF") + kCsvHeader + "\r\n";

// The rows after the header, each without its CR LF.
std::vector<std::string> rows(const std::string& text) {
  // The checks here are EXPECT, since ASSERT cannot be used in a function that returns a value. A
  // text shorter than the head fails this check and then yields no rows.
  EXPECT_EQ(text.substr(0, kHead.size()), kHead);
  std::vector<std::string> result;
  // Splits at each CR LF without regard to quotes, so it suits only rows whose fields hold no line
  // break.
  for (size_t at = kHead.size(); at < text.size();) {
    const size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    result.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return result;
}

// The token arguments follow the column order, which the second event shows with a different
// number in each. Reasoning is part of the output and is not added again: 10 + 20 + 30 + 40 + 50
// gives the total of 150, without the 5.
TEST(UsageCsvTest, WritesTheWholeFileByteForByte) {
  const Instant start = local(2025, 3, 1, 0);
  const Instant finish = local(2025, 3, 4, 15);
  const std::vector<Event> events = {
      event(local(2025, 3, 2, 10), "claude-opus-4-5", Provider::claude,
            Tokens(12'345, 0, 0, 0, 2'469, 400)),
      event(local(2025, 3, 2, 11), "mystery", Provider::codex, Tokens(10, 20, 30, 40, 50, 5)),
  };
  // The cost of the first row is 12345 input tokens at 5 dollars a million and 2469 output tokens
  // at 25, each 0.061725, together 0.123450. The second model has no price, so its cost stays
  // empty and all its 150 tokens count as unpriced.
  EXPECT_EQ(csv(events, start, finish, std::nullopt, newYork()),
            "\xEF\xBB\xBF"
            "Date,Provider,Model,Responses,Uncached input,Cache reads,Short cache writes,"
            "Long cache writes,Output,Reasoning included in output,Total tokens,"
            "Estimated API cost (USD),Unpriced tokens\r\n"
            "2025-03-02,Claude Code,claude-opus-4-5,1,12345,0,0,0,2469,400,14814,0.123450,0\r\n"
            "2025-03-02,Codex,mystery,1,10,20,30,40,50,5,150,,150\r\n");
}

// An event before the range and an empty list give the same text, which ends with the header's own
// CR LF and has no blank row after it.
TEST(UsageCsvTest, NothingInRangeGivesTheHeaderOnly) {
  const std::vector<Event> events = {event(local(2025, 2, 1, 10))};
  EXPECT_EQ(csv(events, local(2025, 3, 1, 0), local(2025, 3, 4, 15), std::nullopt, newYork()),
            kHead);
  EXPECT_EQ(csv({}, local(2025, 3, 1, 0), local(2025, 3, 4, 15), std::nullopt, newYork()), kHead);
}

TEST(UsageCsvTest, IncludesBothEndsOfTheRangeOnly) {
  const Instant start = local(2025, 3, 1, 0);
  const Instant finish = local(2025, 3, 4, 15);
  const std::vector<Event> events = {
      event(start.advanced(-1)),
      event(start),
      event(finish),
      event(finish.advanced(1)),
  };
  // Both outer events would show if let in: the one a second before the start as a row for 28
  // February, the one a second after the finish as a second response in the row of 4 March.
  EXPECT_EQ(rows(csv(events, start, finish, std::nullopt, newYork())),
            (std::vector<std::string>{
                "2025-03-01,Claude Code,claude-opus-4-5,1,100,0,0,0,50,0,150,0.001750,0",
                "2025-03-04,Claude Code,claude-opus-4-5,1,100,0,0,0,50,0,150,0.001750,0",
            }));
}

TEST(UsageCsvTest, OrdersByDayThenIdentifierThenProvider) {
  const Instant day = local(2025, 3, 3, 12);
  const Instant dayBefore = local(2025, 3, 2, 12);
  // Events without tokens still get a row, so the order can be tested with nothing but the keys
  // differing.
  const Tokens none(0, 0, 0, 0, 0, 0);
  // Out of time order on purpose: the day of each event is looked up again when it changes.
  const std::vector<Event> events = {
      event(day, "gpt-5", Provider::codex, none),
      event(dayBefore, "zeta", Provider::codex, none),
      event(day, "gpt-5", Provider::claude, none),
      event(day, "claude-opus-4-5", Provider::claude, none),
      event(day, "Zeta", Provider::claude, none),
      event(dayBefore, "alpha", Provider::claude, none),
  };
  const auto lines =
      rows(csv(events, local(2025, 3, 1, 0), local(2025, 3, 4, 15), std::nullopt, newYork()));
  std::vector<std::string> keys;
  // Each key has a single event, so the first ",1," is the count of responses and what stands
  // before it is day, provider and model.
  for (const auto& line : lines) keys.push_back(line.substr(0, line.find(",1,")));
  // Identifiers compare by byte, which puts "Zeta" before "claude-opus-4-5" because capitals
  // precede small letters. The provider decides only between equal identifiers, as for the two
  // gpt-5 rows.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "2025-03-02,Claude Code,alpha",
                      "2025-03-02,Codex,zeta",
                      "2025-03-03,Claude Code,Zeta",
                      "2025-03-03,Claude Code,claude-opus-4-5",
                      "2025-03-03,Claude Code,gpt-5",
                      "2025-03-03,Codex,gpt-5",
                  }));
}

TEST(UsageCsvTest, NamesIdentifiersWithoutALeadingLetterUnknownInSeparateRows) {
  const Instant day = local(2025, 3, 3, 12);
  const std::vector<Event> events = {
      event(day, "", Provider::codex),   event(day, "-x", Provider::codex),
      event(day, "5x", Provider::codex), event(day, "\xC3\xA9lan", Provider::codex),
      event(day, "-x", Provider::codex),
  };
  const auto lines =
      rows(csv(events, local(2025, 3, 1, 0), local(2025, 3, 4, 15), std::nullopt, newYork()));
  // Rows are grouped and sorted by the identifier itself, not by the name shown: the empty one,
  // "-x" twice (hence 2 responses and 300 tokens), then "5x". The last starts with a letter
  // outside ASCII and keeps its name.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "2025-03-03,Codex,unknown,1,100,0,0,0,50,0,150,,150",
                       "2025-03-03,Codex,unknown,2,200,0,0,0,100,0,300,,300",
                       "2025-03-03,Codex,unknown,1,100,0,0,0,50,0,150,,150",
                       "2025-03-03,Codex,\xC3\xA9lan,1,100,0,0,0,50,0,150,,150",
                   }));
}

TEST(UsageCsvTest, CostIsEmptyOnlyWhenNothingOfTheRowIsPriced) {
  const Instant day = local(2025, 3, 3, 12);
  const Tokens none(0, 0, 0, 0, 0, 0);
  const std::vector<Event> events = {
      event(day, "claude-opus-4-5", Provider::claude, none),  // priced, but no tokens
      event(day, "gpt-6-luna", Provider::codex, Tokens(100'000, 0, 0, 0, 0, 0)),
      event(day, "gpt-6-luna", Provider::claude, Tokens(0, 0, 0, 0, 0, 0)),
  };
  const auto lines =
      rows(csv(events, local(2025, 3, 1, 0), local(2025, 3, 4, 15), std::nullopt, newYork()));
  // Without tokens the cost is empty and not 0.000000, even for a model that has a price. The last
  // row shows that gpt-6-luna has one: 100000 input tokens cost 0.010000.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "2025-03-03,Claude Code,claude-opus-4-5,1,0,0,0,0,0,0,0,,0",
                       "2025-03-03,Claude Code,gpt-6-luna,1,0,0,0,0,0,0,0,,0",
                       "2025-03-03,Codex,gpt-6-luna,1,100000,0,0,0,0,0,100000,0.010000,0",
                   }));
}

TEST(UsageCsvTest, ProviderFilterLeavesOtherRowsOut) {
  const Instant day = local(2025, 3, 3, 12);
  const std::vector<Event> events = {
      event(day, "claude-opus-4-5", Provider::claude),
      event(day, "gpt-6-luna", Provider::codex),
  };
  const auto lines =
      rows(csv(events, local(2025, 3, 1, 0), local(2025, 3, 4, 15), Provider::codex, newYork()));
  // Stops the test here if the filter let nothing through, since the next line reads the first
  // row.
  ASSERT_EQ(lines.size(), 1u);
  // 28 is the length of the expected text up to and including the comma after the model.
  EXPECT_EQ(lines[0].substr(0, 28), "2025-03-03,Codex,gpt-6-luna,");
}

// A day must end at the next local midnight, not 24 hours after it began: 24 hours from midnight
// on 9 March is 01:00 on the 10th, which would pull the last event into the wrong day.
TEST(UsageCsvTest, DaysFollowTheCalendarZoneAcrossDaylightSaving) {
  // New York moves its clocks forward on 9 March 2025; the day has 23 hours.
  const std::vector<Event> events = {
      event(local(2025, 3, 8, 23, 59, 59)),
      event(local(2025, 3, 9, 0)),
      event(local(2025, 3, 9, 23, 59, 59)),
      event(local(2025, 3, 10, 0)),
  };
  const auto lines =
      rows(csv(events, local(2025, 3, 1, 0), local(2025, 3, 11, 0), std::nullopt, newYork()));
  std::vector<std::string> days;
  // Keeps the date, the comma and the first letter of the provider.
  for (const auto& line : lines) days.push_back(line.substr(0, line.find(',') + 2));
  EXPECT_EQ(days, (std::vector<std::string>{"2025-03-08,C", "2025-03-09,C", "2025-03-10,C"}));
  // The first and the last second of the short day share one row with 2 responses.
  EXPECT_NE(lines[1].find(",2,"), std::string::npos) << lines[1];

  // The same instant falls on another day in another zone: 23:59:59 on 8 March in New York is
  // 04:59:59 on 9 March in UTC.
  const auto utc = *Calendar::named("UTC");
  const auto inUtc = rows(csv(std::span(&events[0], 1), local(2025, 3, 1, 0), local(2025, 3, 11, 0),
                              std::nullopt, utc));
  ASSERT_EQ(inUtc.size(), 1u);
  EXPECT_EQ(inUtc[0].substr(0, 10), "2025-03-09");
}

TEST(UsageCsvTest, ProposesAFileNameWithTheLocalDateAndPeriod) {
  // A week gives the ending 7d and a month 30d. The second moment below is already 5 March in UTC,
  // so its name shows that the local date is used.
  EXPECT_EQ(exportFileName(local(2025, 3, 4, 15), Period::week), "Brimwell-2025-03-04-7d.csv");
  EXPECT_EQ(exportFileName(local(2025, 3, 4, 23, 30), Period::month),
            "Brimwell-2025-03-04-30d.csv");
}

}  // namespace
}  // namespace brimwell
