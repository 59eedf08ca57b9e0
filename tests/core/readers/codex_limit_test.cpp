// Codex rate-limit objects as plans.
#include "core/readers/codex_limit.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Turns decoded rate-limit objects into plans and checks which windows survive, how values are
// bounded and how plan types become display names. Each case builds a CodexLimit, mostly from
// part(), and passes it to plan() together with kAt, the time of observation. A plan exists only
// when at least one window is accepted, so cases about names also need a good window.
const Instant kAt = Instant::fromUnix(1'760'000'000);

// The defaults make an acceptable window, so a case spoils only the value it is about. The reset
// lies 3600.5 seconds after kAt, and its half second shows that fractions survive.
CodexLimit::Part part(int64_t minutes, double used = 20, double resetsAt = 1'760'003'600.5) {
  return CodexLimit::Part{.usedPercent = used, .windowMinutes = minutes, .resetsAt = resetsAt};
}

// The windows keep the order primary, secondary. A use of 130 percent is capped at 100 rather than
// refused, unlike a bad length or reset time, which drops the window.
TEST(CodexLimitTest, BuildsThePlanFromBothWindows) {
  const CodexLimit limit{.limitId = "codex",
                         .primary = part(300, 36.5),
                         .secondary = part(10080, 130, 1'760'500'000),
                         .planType = "plus"};
  const auto plan = limit.plan(kAt);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->name, "Plus");
  EXPECT_EQ(plan->observed, kAt);
  ASSERT_EQ(plan->windows.size(), 2u);
  EXPECT_EQ(plan->windows[0],
            (WindowLimit{300, 36.5, Instant::fromUnix(1'760'003'600.5), std::nullopt}));
  EXPECT_EQ(plan->windows[1],
            (WindowLimit{10080, 100, Instant::fromUnix(1'760'500'000), std::nullopt}));
}

// An absent id is accepted, but a present one must equal "codex" exactly, letter case included.
// Lengths from 1 to 599'999 minutes pass at the edges tried here. One refused window does not take
// the other with it.
TEST(CodexLimitTest, KeepsOnlyAcceptedWindowsOfTheCodexLimit) {
  const struct {
    const char* name;
    CodexLimit limit;
    size_t windows;  // 0: no plan
  } cases[] = {
      {"no id", CodexLimit{.primary = part(300)}, 1},
      {"other id", CodexLimit{.limitId = "codex_other", .primary = part(300)}, 0},
      {"id in other case", CodexLimit{.limitId = "Codex", .primary = part(300)}, 0},
      {"zero minutes dropped", CodexLimit{.primary = part(0), .secondary = part(10080)}, 1},
      {"both dropped", CodexLimit{.primary = part(0), .secondary = part(600'000)}, 0},
      {"largest window", CodexLimit{.primary = part(599'999)}, 1},
      {"no reset", CodexLimit{.primary = CodexLimit::Part{.usedPercent = 1, .windowMinutes = 5}},
       0},
      {"no used", CodexLimit{.primary = CodexLimit::Part{.windowMinutes = 5, .resetsAt = 1}}, 0},
      {"reset before 1970", CodexLimit{.primary = part(300, 1, -1)}, 0},
      {"no windows", CodexLimit{.planType = "pro"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = c.limit.plan(kAt);
    EXPECT_EQ(plan ? plan->windows.size() : 0u, c.windows);
  }
}

// An unknown, empty or absent type costs only the name, not the plan. The display form "pro lite"
// with a space is not accepted as a type.
TEST(CodexLimitTest, NamesThePlanInAnyLetterCase) {
  const struct {
    std::optional<std::string> planType;
    std::optional<std::string> name;
  } cases[] = {
      {"PRO_LITE", "Pro Lite"},
      {"Pro_Lite", "Pro Lite"},
      {"prolite", "Pro Lite"},
      {"Pro", "Pro"},
      {"plus", "Plus"},
      {"TEAM", "Team"},
      {"business", "Business"},
      {"Enterprise", "Enterprise"},
      {"edu", "Edu"},
      {"free", "Free"},
      {"pro lite", std::nullopt},
      {"gold", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planType.value_or("<absent>"));
    const CodexLimit limit{.primary = part(300), .planType = c.planType};
    const auto plan = limit.plan(kAt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->name, c.name);
  }
}

}  // namespace
}  // namespace brimwell
