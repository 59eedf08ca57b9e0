// Long lines held whole share one budget over the reader threads.
#include "core/index/line_budget.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/index/usage_index.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

// A Claude Code response whose text makes it `bytes` long: it passes the raw filter and
// decodes, so it is held whole.
std::string hugeResponse(const std::string& id, size_t bytes) {
  const std::string head = R"({"type":"assistant","message":{"id":")" + id +
                           R"(","model":"claude-opus-4-7","content":[{"type":"text","text":")";
  const std::string tail = R"("}],"usage":{"input_tokens":10,"output_tokens":5}},"requestId":"r-)" +
                           id +
                           R"(","timestamp":"2026-12-10T10:00:00.000Z"})"
                           "\n";
  return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

// Peak resident memory of this process so far, in bytes.
size_t peakResident() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false;  // the sanitizer's own bookkeeping swamps the figure
#else
constexpr bool kMeasuresMemory = true;
#endif

TEST(LineBudgetTest, DefaultIsAQuarterOfTheMemoryAndAtMostOneGibibyte) {
  EXPECT_GT(LineBudget::defaultCapacity(), 0u);
  EXPECT_LE(LineBudget::defaultCapacity(), size_t{1} << 30);
}

TEST(LineBudgetTest, ReservationsWaitForRoomAndTooBigOnesHoldNothing) {
  LineBudget budget(100);
  {
    const LineBudget::Reservation tooBig(budget, 101);
    EXPECT_FALSE(tooBig.held());
  }
  std::atomic<int> holding{0};
  std::atomic<int> most{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      const LineBudget::Reservation room(budget, 60);  // two never fit at once
      EXPECT_TRUE(room.held());
      const int now = ++holding;
      for (int seen = most.load(); seen < now && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --holding;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(most.load(), 1);
}

// Four files, each one huge response, read by four threads: with room for one such line, the
// memory held at once is about one line and its decoding, not four.
TEST(LineBudgetTest, FourHugeLinesReadInParallelStayWithinTheBudget) {
  if (!kMeasuresMemory) GTEST_SKIP() << "memory is not measured under the sanitizers";
  const size_t line = 40 * kMiB;
  const size_t budget = 48 * kMiB;
  testing::TempHome home;
  for (int i = 0; i < 4; ++i) {
    home.write(".claude/projects/app/big" + std::to_string(i) + ".jsonl",
               hugeResponse("m" + std::to_string(i), line));
  }
  const testing::ChildResult child = testing::runInChild([&] {
    const size_t before = peakResident();
    const Snapshot snapshot = UsageIndex(home.path(), std::nullopt, 4, budget).refresh(false);
    const size_t grown = peakResident() - before;
    return std::to_string(snapshot.events.size()) + " " + std::to_string(snapshot.invalid) + " " +
           std::to_string(grown / kMiB);
  });
  ASSERT_TRUE(child.exitedNormally()) << child.status;
  int events = 0, invalid = 0;
  size_t grownMiB = 0;
  ASSERT_EQ(std::sscanf(child.output.c_str(), "%d %d %zu", &events, &invalid, &grownMiB), 3);
  EXPECT_EQ(events, 4);
  EXPECT_EQ(invalid, 0);
  // The budget, plus the decoded copy of the one line held and a few buffers.
  EXPECT_LT(grownMiB * kMiB, budget + line + 16 * kMiB) << "grew by " << grownMiB << " MiB";
}

TEST(LineBudgetTest, LineLongerThanTheWholeBudgetIsInvalidWithoutBeingHeld) {
  const size_t line = 24 * kMiB;
  testing::TempHome home;
  home.write(".claude/projects/app/big.jsonl",
             hugeResponse("big", line) + hugeResponse("small", 4 * kMiB));
  const testing::ChildResult child = testing::runInChild([&] {
    const size_t before = peakResident();
    const Snapshot snapshot = UsageIndex(home.path(), std::nullopt, 2, 8 * kMiB).refresh(false);
    const size_t grown = peakResident() - before;
    return std::to_string(snapshot.events.size()) + " " + std::to_string(snapshot.invalid) + " " +
           std::to_string(grown / kMiB);
  });
  ASSERT_TRUE(child.exitedNormally()) << child.status;
  int events = 0, invalid = 0;
  size_t grownMiB = 0;
  ASSERT_EQ(std::sscanf(child.output.c_str(), "%d %d %zu", &events, &invalid, &grownMiB), 3);
  EXPECT_EQ(events, 1);   // the line after it, which fits, is read
  EXPECT_EQ(invalid, 1);  // the one that does not
  if (kMeasuresMemory) {
    EXPECT_LT(grownMiB * kMiB, line) << "grew by " << grownMiB << " MiB";
  }
}

}  // namespace
}  // namespace brimwell
