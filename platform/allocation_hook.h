// The allocation-failure test hook both allocators share: counting from
// set(), allocation number `failAt` (1 = the next one) fails, and with
// `everyAfter` every later one too; failAt 0 fails none.
#pragma once
#include <cstdint>

namespace corekit {

struct AllocationFailureHook {
  uint64_t allocations = 0;  // asked for since set()
  uint64_t failAt = 0;
  bool everyAfter = false;

  void set(uint64_t n, bool every) {
    allocations = 0;
    failAt = n;
    everyAfter = every;
  }
  // Counts one allocation; true when it is to fail.
  bool fails() {
    ++allocations;
    if (failAt == 0) return false;
    return allocations == failAt || (everyAfter && allocations > failAt);
  }
};

}  // namespace corekit
