// The writer threads of the index cache.
#include "core/index/cache_writer.h"

namespace brimwell {

CacheWriter::CacheWriter(const IndexCache& cache, ThreadPool& pool, int writers)
    : cache_(cache), batch_(pool) {
  for (int i = 0; i < writers; ++i) {
    if (!batch_.start([this] { run(); })) break;  // with none, submit() writes itself
    ++writers_;
  }
}

CacheWriter::~CacheWriter() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  batch_.wait();
}

void CacheWriter::submit(uint64_t identity, std::string bytes) {
  if (writers_ == 0) {
    cache_.write(identity, bytes);
    return;
  }
  std::unique_lock lock(mutex_);
  // The limit is tested before adding, so one submission may pass it: with one byte less than 8
  // MiB queued, a 3 MiB text still enters.
  changed_.wait(lock, [&] { return queuedBytes_ < kMaxQueuedBytes; });
  queuedBytes_ += bytes.size();
  queue_.emplace_back(identity, std::move(bytes));
  // Writers and blocked submitters wait on the same condition, so waking just one could pick a
  // submitter and leave this item lying.
  changed_.notify_all();
}

void CacheWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
    // Closing ends a writer only once the queue is empty, so queued items still get written.
    if (queue_.empty()) return;
    auto [identity, bytes] = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    cache_.write(identity, bytes);
    lock.lock();
    queuedBytes_ -= bytes.size();
    changed_.notify_all();
  }
}

}  // namespace brimwell
