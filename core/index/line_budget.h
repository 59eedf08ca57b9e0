// A byte budget for the long lines the reader threads hold whole at the same time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace brimwell {

// Reader threads ask for room before they hold a line whole, and a thread waits while the
// lines the others hold leave none, so that several huge lines are not all allocated at
// once. Thread-safe. Each thread holds at most one reservation at a time, which is what
// keeps the waiting free of deadlock.
class LineBudget {
 public:
  // A quarter of the physical memory, at most 1 GiB.
  static size_t defaultCapacity();

  explicit LineBudget(size_t capacity = defaultCapacity()) : capacity_(capacity) {}
  LineBudget(const LineBudget&) = delete;
  LineBudget& operator=(const LineBudget&) = delete;

  size_t capacity() const { return capacity_; }

  // Room for `bytes` while it lives: taken at once, or once enough is given back. Holds
  // nothing, without waiting, when `bytes` is more than the whole capacity (`held()` false).
  class Reservation {
   public:
    Reservation(LineBudget& budget, size_t bytes);
    ~Reservation();
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;
    bool held() const { return held_; }

   private:
    LineBudget& budget_;
    size_t bytes_;
    bool held_;
  };

 private:
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable freed_;
  size_t used_ = 0;
};

}  // namespace brimwell
