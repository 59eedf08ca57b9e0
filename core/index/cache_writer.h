// Puts encoded cache files in place on threads of their own while reading goes on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "core/index/index_cache.h"
#include "core/index/thread_pool.h"

namespace brimwell {

// Creating and renaming files in one directory serialises in the kernel, so many readers
// storing at once only wait on each other; two writer threads keep that off their path
// (more contend, one cannot keep up with eight readers). They are taken from `pool`, at most
// `writers` of them; when it has none to give (or none is asked for: one reader writes its
// few files faster than it could wake a thread), submit() writes on the caller's thread. The
// destructor waits for every write.
class CacheWriter {
 public:
  CacheWriter(const IndexCache& cache, ThreadPool& pool, int writers = 2);
  ~CacheWriter();
  CacheWriter(const CacheWriter&) = delete;
  CacheWriter& operator=(const CacheWriter&) = delete;

  // Queues the encoded state of `identity`. Blocks while too many bytes wait, so memory
  // stays bounded when the disk is slower than the readers. Thread-safe.
  void submit(uint64_t identity, std::string bytes);

 private:
  void run();

  static constexpr size_t kMaxQueuedBytes = 8 << 20;

  const IndexCache& cache_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<uint64_t, std::string>> queue_;
  size_t queuedBytes_ = 0;
  bool closing_ = false;
  int writers_ = 0;          // writer tasks started
  ThreadPool::Batch batch_;  // last: its tasks start once everything above exists
};

}  // namespace brimwell
