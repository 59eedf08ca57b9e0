// The index's thread pool: tasks start at once or are refused, idle threads are reused, and
// the pool joins its threads when it goes away.
#include "core/index/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <new>
#include <thread>
#include <vector>

#include "tests/support/threads.h"

namespace brimwell {
namespace {

TEST(ThreadPoolTest, TasksRunTogetherUpToTheLimitAndAreRefusedBeyondIt) {
  ThreadPool pool(3);
  std::latch running(3);  // every task has started: they run at once
  std::latch release(1);  // the tasks end once the test has tried a fourth
  std::atomic<int> ran{0};
  ThreadPool::Batch batch(pool);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(batch.start([&] {
      running.count_down();
      release.wait();
      ++ran;
    }));
  }
  running.wait();
  std::atomic<bool> refused{false};
  EXPECT_FALSE(batch.start([&] { refused = true; }));  // every thread is busy, none to add
  release.count_down();
  batch.wait();
  EXPECT_EQ(ran, 3);
  EXPECT_FALSE(refused);
}

TEST(ThreadPoolTest, IdleThreadsAreReused) {
  ThreadPool pool(4);
  const uint64_t before = ThreadPool::threadsStarted();
  for (int round = 0; round < 20; ++round) {
    // The four tasks of a round wait for each other, so each round needs four threads at once
    // (without that, a task that ends at once would leave its thread idle for the next one).
    std::latch together(4);
    ThreadPool::Batch batch(pool);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(batch.start([&] { together.arrive_and_wait(); }));
    batch.wait();
  }
  EXPECT_EQ(ThreadPool::threadsStarted() - before, 4u);
}

TEST(ThreadPoolTest, NoThreadStartsBeforeATaskNeedsOne) {
  const uint64_t before = ThreadPool::threadsStarted();
  {
    ThreadPool pool(8);
    ThreadPool::Batch batch(pool);
    ASSERT_TRUE(batch.start([] {}));
  }
  EXPECT_EQ(ThreadPool::threadsStarted() - before, 1u);
}

TEST(ThreadPoolTest, APoolWithoutThreadsRefusesEveryTask) {
  ThreadPool pool(0);
  ThreadPool::Batch batch(pool);
  EXPECT_FALSE(batch.start([] {}));
}

TEST(ThreadPoolTest, DestructorJoinsEveryThread) {
  const size_t before = testing::settledThreadCount();
  {
    ThreadPool pool(5);
    ThreadPool::Batch batch(pool);
    std::latch together(5);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(batch.start([&] { together.arrive_and_wait(); }));
    batch.wait();
    EXPECT_EQ(testing::threadCount(), before + 5);  // waiting for the next task
  }
  EXPECT_TRUE(testing::threadCountFallsTo(before));
}

// Every index is taken once, by one chunk, whether the pool gives threads, none (all busy) or
// there is no pool; an allocation failure in a task ends the call with std::bad_alloc, after
// every thread let go of its chunk.
TEST(ThreadPoolTest, ChunksCoverEveryIndexOnceAndPassOnRunningOutOfMemory) {
  ThreadPool pool(3);
  ThreadPool busy(1);
  std::latch release(1);
  ThreadPool::Batch holding(busy);
  ASSERT_TRUE(holding.start([&] { release.wait(); }));
  const struct {
    const char* name;
    ThreadPool* pool;
    size_t workers;
    size_t count;
    size_t chunk;
  } cases[] = {
      {"pool", &pool, 4, 10'007, 64},        {"pool, one chunk", &pool, 4, 50, 64},
      {"no thread free", &busy, 4, 999, 10}, {"no pool", nullptr, 4, 999, 10},
      {"nothing to do", &pool, 4, 0, 10},    {"chunk of zero", &pool, 2, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::atomic<int>> taken(c.count);
    ThreadPool::forEachChunk(c.pool, c.workers, c.count, c.chunk, [&](size_t first, size_t end) {
      ASSERT_LT(first, end);
      for (size_t i = first; i < end; ++i) ++taken[i];
    });
    for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(taken[i], 1) << i;
  }
  release.count_down();
  holding.wait();

  std::atomic<int> running{0};
  EXPECT_THROW(ThreadPool::forEachChunk(&pool, 4, 1000, 1,
                                        [&](size_t first, size_t) {
                                          ++running;
                                          if (first == 500) throw std::bad_alloc();
                                          --running;
                                        }),
               std::bad_alloc);
  // The failed task never came back to count down: only it is still counted.
  EXPECT_EQ(running, 1);
}

}  // namespace
}  // namespace brimwell
