// Which windows of a plan are still running, and in what order they are shown.
#include "core/model/plan.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

// Builds plans whose windows reset at offsets in seconds from one fixed instant, then checks which
// ones Plan::active keeps and in what order. Each window is flattened to its label and used value,
// such as Daily@5, so one list comparison covers both selection and order.
const Instant kNow = Instant::fromUnix(1'772'980'215);

WindowLimit window(int64_t minutes, double used, double resetAfter,
                   std::optional<std::string> title = std::nullopt) {
  return WindowLimit{minutes, used, kNow.advanced(resetAfter), std::move(title)};
}

std::vector<std::string> order(const std::vector<WindowLimit>& windows) {
  std::vector<std::string> labels;
  for (const auto& w : windows) labels.push_back(w.label() + "@" + std::to_string(int(w.used)));
  return labels;
}

TEST(PlanTest, DropsWindowsThatHaveReset) {
  // A window that resets exactly now is already gone: offsets 0 and -1 drop out, and 1 stays.
  const Plan plan{"Pro", kNow, {window(300, 10, 0), window(10080, 20, -1), window(1440, 5, 1)}};
  EXPECT_EQ(order(plan.active(kNow)), std::vector<std::string>{"Daily@5"});
  EXPECT_TRUE(Plan{}.active(kNow).empty());
}

TEST(PlanTest, UntitledFirstThenMoreUsedThenShorter) {
  const Plan plan{std::nullopt,
                  kNow,
                  {
                      window(10080, 90, 60, "Opus"),
                      window(10080, 10, 60),
                      window(300, 40, 60),
                      window(10080, 40, 60),
                      window(1440, 95, 60, "Sonnet"),
                  }};
  // At 40 used, 5 hours comes before Weekly because it is shorter; Sonnet at 95 still follows
  // every untitled window.
  EXPECT_EQ(
      order(plan.active(kNow)),
      (std::vector<std::string>{"5 hours@40", "Weekly@40", "Weekly@10", "Sonnet@95", "Opus@90"}));
}

TEST(PlanTest, EqualWindowsKeepTheirOrder) {
  const Plan plan{std::nullopt,
                  kNow,
                  {window(300, 50, 60, "B"), window(300, 50, 120, "A"), window(300, 50, 30, "C")}};
  // Titles and reset times differ here but do not break the tie.
  EXPECT_EQ(order(plan.active(kNow)), (std::vector<std::string>{"B@50", "A@50", "C@50"}));
}

}  // namespace
}  // namespace brimwell
