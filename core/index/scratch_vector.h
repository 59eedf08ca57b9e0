// Vectors whose new elements are left uninitialised, for the large scratch arrays that a
// parallel step fills completely.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace brimwell {

// std::allocator, except that an element made without arguments is default-initialised: for
// plain types that writes nothing. Zeroing tens of megabytes on one thread just before the
// threads overwrite them took longer than the work itself, and the first touch of each page
// (the expensive part) is then made by the thread that fills it.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  using std::allocator<T>::allocator;

  template <class U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

template <class T>
using ScratchVector = std::vector<T, UninitializedAllocator<T>>;

// Makes the whole pages of `bytes` bytes at `data` present and writable at once: one call to the
// kernel instead of a page fault on each first touch, which on a virtual machine costs more than
// the copy that follows. For memory about to be filled whole; a kernel without the calls leaves the
// pages to fault in as before.
inline void makePresent(void* data, size_t bytes) {
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  if (end <= first) return;
  void* const start = reinterpret_cast<void*>(first);
#if defined(MADV_HUGEPAGE)
  ::madvise(start, end - first, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
  ::madvise(start, end - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace brimwell
