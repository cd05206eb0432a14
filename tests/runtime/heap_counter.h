// Counts the allocations of the C++ heap (operator new) made by the process,
// so a test or benchmark can check that a piece of code makes none. The
// count is kept by a replacement of the global operator new, which a binary
// gets by linking heap_counter.cpp (the run-time and statement tests, the
// benchmarks).
#pragma once
#include <cstdint>

namespace mirel::test {

// Allocations through operator new since the process started.
uint64_t heapAllocations();

}  // namespace mirel::test
