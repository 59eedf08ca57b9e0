// Replaces the global operator new of the out-of-memory test program with one that can fail.
#include "failing_allocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Routes the replaced operators new through one counter, which gives each request a number and
// decides from it whether to throw or call malloc. The throwing forms let std::bad_alloc out, the
// nothrow forms turn it into null.
constexpr size_t kNever = SIZE_MAX;
std::atomic<size_t> counted{0};
std::atomic<size_t> failFrom{kNever};
std::atomic<bool> failEvery{false};

void* allocate(size_t size) {
  const size_t number = counted.fetch_add(1, std::memory_order_relaxed);
  const size_t first = failFrom.load(std::memory_order_relaxed);
  // With `first` 2, requests 0 and 1 succeed and 2 throws; 3 throws only when `every` is set.
  // Failed requests are numbered too.
  if (number == first || (number > first && failEvery.load(std::memory_order_relaxed))) {
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would pass for exhaustion.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* allocateOrNull(size_t size) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Disarms first and arms last, so that resetting the counter cannot trip the previous threshold.
void brimwell::testing::failAllocationsFrom(size_t first, bool every) {
  failFrom = kNever;
  failEvery = every;
  counted = 0;
  failFrom = first;
}

size_t brimwell::testing::allowAllocations() {
  failFrom = kNever;
  return counted.exchange(0);
}

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
// Memory comes from malloc, so each delete form must use free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
