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
  // the batch started. A task may throw only std::bad_alloc, which ends that task and is
  // recorded for ranOutOfMemory(); a task others wait for must catch it itself.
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
    // Whether a task of this batch ended by running out of memory; meaningful after wait().
    bool ranOutOfMemory() const { return outOfMemory_; }

   private:
    friend class ThreadPool;
    void finishOne(bool outOfMemory);

    ThreadPool& pool_;
    std::mutex mutex_;
    std::condition_variable finished_;
    size_t running_ = 0;
    bool outOfMemory_ = false;  // written under `mutex_`, before the task counts as finished
  };

  // Runs `task(first, end)` over the chunks [first, end) of [0, count), each at most `chunk`
  // long, on this thread and on up to `workers - 1` threads of `pool` (only this thread when
  // `pool` is null or has no thread to give), and returns once every chunk is done. Chunks
  // are taken in order by whichever thread is free. A task that runs out of memory
  // (std::bad_alloc, the only exception it may throw) stops the chunks not yet taken; the
  // call then throws std::bad_alloc once every thread is done with its chunk.
  static void forEachChunk(ThreadPool* pool, size_t workers, size_t count, size_t chunk,
                           const std::function<void(size_t, size_t)>& task);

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
