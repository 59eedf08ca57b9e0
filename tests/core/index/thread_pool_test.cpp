// The index's thread pool: tasks start at once or are refused, idle threads are reused, and
// the pool joins its threads when it goes away.
#include "core/index/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <thread>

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

}  // namespace
}  // namespace brimwell
