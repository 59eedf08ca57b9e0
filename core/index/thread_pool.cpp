// A pool of lazily started threads that never queues a task behind a busy thread.
#include "core/index/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>

namespace brimwell {
namespace {

std::atomic<uint64_t> startedThreads{0};

}  // namespace

ThreadPool::ThreadPool(size_t maxThreads) : maxThreads_(maxThreads) {}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

uint64_t ThreadPool::threadsStarted() { return startedThreads.load(); }

bool ThreadPool::hand(Task task) {
  std::lock_guard lock(mutex_);
  if (idle_ > 0) {
    handed_.push_back(std::move(task));  // first: a failed push changes nothing
    --idle_;
    // One thread per task: each idle thread looks at the handed tasks before it waits and
    // after it wakes, so a task is taken even when the thread woken for it is beaten to it
    // or another is slow to get back to waiting. Waking every idle thread for each task
    // cost the refresh of one grown file ten threads' wake-ups for two tasks.
    wake_.notify_one();
    return true;
  }
  if (threads_.size() >= maxThreads_) return false;
  try {
    threads_.emplace_back([this, task = std::move(task)]() mutable { work(std::move(task)); });
  } catch (const std::system_error&) {
    return false;  // the system has no thread to spare
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++startedThreads;
  return true;
}

void ThreadPool::work(Task first) {
  Task task = std::move(first);
  for (;;) {
    // An exception must not leave the thread (that ends the process); running out of memory
    // is the only one a task may throw, and its batch hears of it.
    bool outOfMemory = false;
    try {
      task.run();
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    Batch* batch = task.batch;
    task = {};
    {
      // Idle before the batch hears of it: a caller that waited for the batch and starts the
      // next task finds this thread idle, instead of starting another.
      std::lock_guard lock(mutex_);
      ++idle_;
    }
    batch->finishOne(outOfMemory);  // the batch may be gone from here on
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return !handed_.empty() || stopping_; });
    if (handed_.empty()) return;
    task = std::move(handed_.front());
    handed_.pop_front();
  }
}

bool ThreadPool::Batch::start(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    ++running_;
  }
  try {
    if (pool_.hand(Task{std::move(task), this})) return true;
  } catch (const std::bad_alloc&) {
    // No room to hand it over: the caller does the work itself, as with no thread to give.
  }
  std::lock_guard lock(mutex_);
  --running_;
  return false;
}

void ThreadPool::Batch::wait() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return running_ == 0; });
}

void ThreadPool::forEachChunk(ThreadPool* pool, size_t workers, size_t count, size_t chunk,
                              const std::function<void(size_t, size_t)>& task) {
  chunk = std::max<size_t>(chunk, 1);
  const size_t chunks = (count + chunk - 1) / chunk;
  std::atomic<size_t> next{0};
  std::atomic<bool> outOfMemory{false};
  const auto work = [&] {
    try {
      for (size_t i; (i = next.fetch_add(1)) < chunks;) {
        task(i * chunk, std::min(count, (i + 1) * chunk));
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
      next = chunks;
    }
  };
  const size_t threads = std::min(workers, chunks);
  const size_t helpers = threads > 1 ? threads - 1 : 0;
  if (pool != nullptr && helpers > 0) {
    Batch batch(*pool);
    for (size_t i = 0; i < helpers && batch.start(work); ++i) {
    }
    work();
    batch.wait();
  } else {
    work();
  }
  if (outOfMemory) throw std::bad_alloc();
}

void ThreadPool::Batch::finishOne(bool outOfMemory) {
  // Notified under the lock: once the waiter sees zero it may destroy the batch, and by then
  // this thread has let go of it.
  std::lock_guard lock(mutex_);
  outOfMemory_ = outOfMemory_ || outOfMemory;
  --running_;
  finished_.notify_all();
}

}  // namespace brimwell
