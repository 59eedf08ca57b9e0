// An allocator seam: makes the global operator new of this test program fail on request.
#pragma once

#include <cstddef>

namespace brimwell::testing {

// From now on, on any thread, the allocation numbered `first` (0 is the next one) throws
// std::bad_alloc, and so does every later one when `every`, until allowAllocations().
void failAllocationsFrom(size_t first, bool every);
// Every allocation succeeds again; returns how many were made since the last call to
// failAllocationsFrom() or allowAllocations().
size_t allowAllocations();

}  // namespace brimwell::testing
