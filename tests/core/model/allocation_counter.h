// Counts heap allocations made by this test program, to check that hot paths allocate nothing.
#pragma once

#include <cstddef>

namespace brimwell::testing {

// Number of calls to the global operator new (all forms but the aligned ones) so far.
size_t allocationCount();

}  // namespace brimwell::testing
