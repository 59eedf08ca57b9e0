// Threads that outlive one refresh, so that a refresh with little to do starts none.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brimwell {

// Up to a fixed number of threads, started only when a task finds none idle and kept,
// waiting, until the pool goes away; the destructor joins them. A task never waits in a
// queue for a thread: it starts on one at once, or is refused and the caller does the work
// itself. So tasks that wait for each other (readers handing states to cache writers) can
// never wait for a thread that a waiting task holds. Thread-safe.
class ThreadPool {
 public:
  explicit ThreadPool(size_t maxThreads);
  // Joins every thread. Every Batch on the pool must be finished (waited for) by then.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Tasks started together and waited for together: the destructor waits for every task
  // the batch started. A task must not throw (an exception ends the process).
  class Batch {
   public:
    explicit Batch(ThreadPool& pool) : pool_(pool) {}
    ~Batch() { wait(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Runs `task` on an idle thread of the pool, or on a new one while the pool has room.
    // False, without running it, when no thread can be had.
    bool start(std::function<void()> task);
    // Blocks until every task this batch started has returned.
    void wait();

   private:
    friend class ThreadPool;
    void finishOne();

    ThreadPool& pool_;
    std::mutex mutex_;
    std::condition_variable finished_;
    size_t running_ = 0;
  };

  // Threads started so far by every pool of this process; a test of "no new thread" compares
  // two readings.
  static uint64_t threadsStarted();

 private:
  struct Task {
    std::function<void()> run;
    Batch* batch = nullptr;
  };
  bool hand(Task task);
  void work(Task first);

  const size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> handed_;  // tasks given to idle threads that have not taken them yet
  size_t idle_ = 0;          // threads without a task that no handed task has claimed
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace brimwell
