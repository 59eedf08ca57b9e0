// The shared budget of long lines held whole.
#include "core/index/line_budget.h"

#include <unistd.h>

#include <algorithm>

namespace brimwell {

// Shares a count of bytes between threads: a Reservation waits until its bytes fit, adds them, and
// takes them off when destroyed.
size_t LineBudget::defaultCapacity() {
  constexpr size_t kMost = size_t{1} << 30;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kMost;
  return std::min(kMost, static_cast<size_t>(pages) * static_cast<size_t>(pageSize) / 4);
}

LineBudget::Reservation::Reservation(LineBudget& budget, size_t bytes)
    : budget_(budget), bytes_(bytes), held_(bytes <= budget.capacity_) {
  if (!held_) return;
  std::unique_lock lock(budget_.mutex_);
  // Subtracting cannot wrap, as used_ never exceeds capacity_.
  budget_.freed_.wait(lock, [&] { return budget_.capacity_ - budget_.used_ >= bytes_; });
  budget_.used_ += bytes_;
}

LineBudget::Reservation::~Reservation() {
  if (!held_) return;
  {
    std::lock_guard lock(budget_.mutex_);
    budget_.used_ -= bytes_;
  }
  // Waiters want different amounts, so all must look again: the one notify_one() picked might
  // still not fit.
  budget_.freed_.notify_all();
}

}  // namespace brimwell
