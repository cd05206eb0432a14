// Unaligned little-endian access to machine memory. Slots on the machine
// stack and fields of records have no alignment guarantee.
#pragma once
#include <cstdint>
#include <cstring>

namespace mirel {

template <typename T>
inline T load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
inline void store(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Pointer targets with alignment 1, for the machine's operand cells.
typedef int16_t __attribute__((aligned(1))) i16u;
typedef int32_t __attribute__((aligned(1))) i32u;
typedef double __attribute__((aligned(1))) f64u;

}  // namespace mirel
