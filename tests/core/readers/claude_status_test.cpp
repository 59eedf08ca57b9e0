// Claude Code's account status file as a limit plan.
#include "core/readers/claude_status.h"

#include <string>

#include <gtest/gtest.h>

#include "core/model/iso_time.h"

namespace brimwell {
namespace {

// A status file with the given account object and cached figures (empty text: key left out).
std::string status(std::string_view account, std::string_view cached) {
  // The object stays open here so that the optional keys can be added with a leading comma; the
  // closing brace comes last. The two keys at the front are unrelated to limits and must not
  // disturb the reading.
  std::string text = R"({"numStartups":12,"projects":{"/home/dev/x":{"allowedTools":[]}})";
  if (!account.empty()) text += R"(,"oauthAccount":)" + std::string(account);
  if (!cached.empty()) text += R"(,"cachedUsageUtilization":)" + std::string(cached);
  return text + "}";
}

// The id equals the one cached() puts in by default, so the two match unless a test passes
// something else.
constexpr const char* kAccount = R"({"accountUuid":"acc-1","planDisplayName":"Max 5x"})";

std::string cached(std::string_view utilization, std::string_view more = R"("accountUuid":"acc-1")",
                   std::string_view fetchedAtMs = "1700000000000") {
  // The arguments are pasted in as raw JSON, which lets a test give the fetch time as text or as
  // 1.7e12. The extra pair must not be empty: the commas on both sides of it would then meet and
  // spoil the JSON.
  return R"({"fetchedAtMs":)" + std::string(fetchedAtMs) + "," + std::string(more) +
         R"(,"utilization":{)" + std::string(utilization) + "}}";
}

// Covers the ways a figure can arrive: 12.345 wins over the rounded 12, 150 is capped at 100, the
// precise figure also works alone, and a null window is left out.
constexpr const char* kFourWindows =
    R"("five_hour":{"utilization":12,"utilization_precise":12.345,"resets_at":"2023-11-15T01:00:00Z"},
       "seven_day":{"utilization":150,"resets_at":"2023-11-20T00:00:00.5+00:00"},
       "seven_day_opus":{"utilization":3,"resets_at":"2023-11-20T00:00:00Z"},
       "seven_day_sonnet":{"utilization_precise":4.5,"resets_at":"2023-11-21T00:00:00Z"},
       "seven_day_oauth_apps":null)";

TEST(ClaudeStatusTest, BuildsThePlanOfTheSignedInAccount) {
  const auto plan = claudePlan(status(kAccount, cached(kFourWindows)));
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->name, "Max 5x");
  // 1.7e12 ms is 2023-11-14 22:13:20 UTC.
  EXPECT_EQ(plan->observed, *isoTime("2023-11-14T22:13:20Z"));
  // The seven-day windows are all 7 * 1440 = 10080 minutes long, so only the title tells the two
  // per-model ones from the general one.
  const std::vector<WindowLimit> expected{
      {300, 12.345, *isoTime("2023-11-15T01:00:00Z"), std::nullopt},
      {10080, 100, *isoTime("2023-11-20T00:00:00.5Z"), std::nullopt},
      {10080, 3, *isoTime("2023-11-20T00:00:00Z"), "Opus \xc2\xb7 7 days"},
      {10080, 4.5, *isoTime("2023-11-21T00:00:00Z"), "Sonnet \xc2\xb7 7 days"},
  };
  EXPECT_EQ(plan->windows, expected);
}

TEST(ClaudeStatusTest, ChecksTheAccountOnlyWhenBothIdsAreKnown) {
  const std::string windows = R"("five_hour":{"utilization":1,"resets_at":"2023-11-15T01:00:00Z"})";
  // Only two known and different ids refuse the file. If either is missing there is nothing to
  // compare, and the plan is built, without a name when the account is absent or null.
  const struct {
    const char* name;
    std::string text;
    bool plan;
    std::optional<std::string> planName;
  } cases[] = {
      {"other account", status(kAccount, cached(windows, R"("accountUuid":"acc-2")")), false, {}},
      {"no cached id", status(kAccount, cached(windows, R"("x":1)")), true, "Max 5x"},
      {"no account id", status(R"({"planDisplayName":"Pro"})", cached(windows)), true, "Pro"},
      {"no account", status("", cached(windows)), true, std::nullopt},
      {"null account", status("null", cached(windows)), true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = claudePlan(c.text);
    ASSERT_EQ(plan.has_value(), c.plan);
    if (plan) {
      EXPECT_EQ(plan->name, c.planName);
    }
  }
}

TEST(ClaudeStatusTest, LeavesOutWindowsThatDoNotCheckOut) {
  // Each window has one defect: no reset, no utilization, a negative utilization, or a reset time
  // that does not parse. Such a window is dropped on its own, and the plan is still returned, here
  // with no windows at all.
  const auto plan = claudePlan(status(kAccount, cached(
                                                    R"("five_hour":{"utilization":10},
         "seven_day":{"resets_at":"2023-11-20T00:00:00Z"},
         "seven_day_opus":{"utilization":-1,"resets_at":"2023-11-20T00:00:00Z"},
         "seven_day_sonnet":{"utilization":5,"resets_at":"soon"})")));
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->windows.empty());

  const auto partly = claudePlan(status(
      kAccount,
      cached(
          R"("five_hour":{"utilization":10},"seven_day":{"utilization":2,"resets_at":"2023-11-20T00:00:00Z"})")));
  ASSERT_TRUE(partly);
  ASSERT_EQ(partly->windows.size(), 1u);
  // The bad five-hour window does not take the good seven-day one with it.
  EXPECT_EQ(partly->windows[0].minutes, 10080);
}

TEST(ClaudeStatusTest, RefusesFilesWithoutUsableFigures) {
  const std::string windows = R"("five_hour":{"utilization":1,"resets_at":"2023-11-15T01:00:00Z"})";
  // Here the whole file is refused, unlike a window that merely lacks a value: a wrong type
  // anywhere the reader looks, or broken JSON even in a key it ignores, gives no plan. The fetch
  // time is in milliseconds and may be a fractional number; 253402300799000 is the last second of
  // the year 9999, and one millisecond more is refused. Passing "x":1 leaves out the cached
  // account id, so the account check cannot be what refuses those cases.
  const struct {
    const char* name;
    std::string text;
    bool plan;
  } cases[] = {
      {"not json", "{\"oauthAccount\":", false},
      {"not an object", "[]", false},
      {"no figures", status(kAccount, ""), false},
      {"null figures", status(kAccount, "null"), false},
      {"no fetch time", status(kAccount, R"({"utilization":{}})"), false},
      {"no utilization", status(kAccount, R"({"fetchedAtMs":1})"), false},
      {"fetch time as text", status(kAccount, cached(windows, R"("x":1)", "\"1700000000000\"")),
       false},
      {"negative fetch time", status(kAccount, cached(windows, R"("x":1)", "-1")), false},
      {"fetch time after 9999", status(kAccount, cached(windows, R"("x":1)", "253402300799001")),
       false},
      {"last fetch time of 9999", status(kAccount, cached(windows, R"("x":1)", "253402300799000")),
       true},
      {"fractional fetch time", status(kAccount, cached(windows, R"("x":1)", "1.7e12")), true},
      {"account id of wrong type", status(R"({"accountUuid":5})", cached(windows)), false},
      {"window of wrong type", status(kAccount, cached(R"("five_hour":[])")), false},
      {"utilization as text", status(kAccount, cached(R"("seven_day_opus":{"utilization":"3"})")),
       false},
      {"invalid json in an ignored key", status(R"({"x":tru})", cached(windows)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only whether a plan comes back is compared, so an accepted case says nothing about its
    // windows.
    EXPECT_EQ(claudePlan(c.text).has_value(), c.plan);
  }
}

TEST(ClaudeStatusTest, NeedsNoPaddingAfterTheBytes) {
  // The exact bytes of a heap block of their own: reading past them would be caught by ASan.
  const std::string text = status(kAccount, cached(kFourWindows));
  // A std::string keeps a terminating zero after its text, which would hide a read one byte too
  // far; this block ends exactly at the last byte.
  const auto bytes = std::make_unique<char[]>(text.size());
  std::copy(text.begin(), text.end(), bytes.get());
  const auto plan = claudePlan(std::string_view(bytes.get(), text.size()));
  ASSERT_TRUE(plan);
  // All four usable windows must be found, so the file was read through to its end.
  EXPECT_EQ(plan->windows.size(), 4u);
}

}  // namespace
}  // namespace brimwell
