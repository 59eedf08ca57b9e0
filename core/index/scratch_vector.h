// Vectors whose new elements are left uninitialised, for the large scratch arrays that a
// parallel step fills completely.
#pragma once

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

}  // namespace brimwell
