// MRARRAY: the object behind every dimensioned array. An array variable is a
// 4-byte cell holding the far address of its MRARRAY (null until DIM). The
// object lives in far memory (26 bytes); it owns its bounds list and one
// block of element storage, made on first use.
//
// Elements are row-major (the last subscript varies fastest); the element
// with linear index i is at data + elementSize * i. The storage is at most
// MAX_SIZE bytes. Every access to the bounds and the storage goes through
// far memory with a size, so a damaged object can never reach memory
// outside its blocks.
#pragma once
#include <cstdint>

#include "common/datatype.h"
#include "common/memory_access.h"
#include "common/visibility.h"
#include "platform/far_memory.h"

namespace mirel {
struct ArrayInternals;
}

#pragma pack(push, 1)
class MIREL_EXPORT MRARRAY {
 public:
  static constexpr uint32_t MAX_SIZE = 65000;

  // Copies dims pairs (lower, upper) from bounds and computes count and size.
  // Afterwards error is 0, ERR_BAD_INDEX (a dimension with upper < lower, or a negative
  // dims) or ERR_OUT_OF_MEMORY (no memory for the bounds, or storage above MAX_SIZE).
  // The storage is not made yet.
  MRARRAY(short dims, const short* bounds, DATATYPE elementType, short elementSize,
          unsigned short initWord);
  // Releases the storage (every element's string first for a string array)
  // and the bounds; dims becomes 0. Safe to run twice. Storage or bounds
  // that are not blocks of their own kind are left alone: ERR_BAD_POINTER.
  ~MRARRAY();
  MRARRAY(const MRARRAY&) = delete;
  MRARRAY& operator=(const MRARRAY&) = delete;

  // Bounds of dimension 1..dims; false for any other dimension.
  bool GETBOUNDS(short dimension, short& lower, short& upper) const;
  // Far address of the element with the given subscripts, one short per
  // dimension; null when a subscript is out of range or the storage cannot
  // be made. Sets no error code.
  corekit::FarPtr GETELEMENT(short first, ...);

  corekit::FarPtr data;    // element storage, null until made
  corekit::FarPtr bounds;  // dims pairs (lower, upper) of shorts
  int16_t elementType;     // DATATYPE of the elements
  uint16_t count;          // number of elements (low 16 bits)
  uint16_t size;           // bytes of storage: count * elementSize
  int16_t elementSize;
  uint16_t initWord;  // written into the first word of every element; 0 = none.
                      // For an object array: its class table address.
  int16_t dims;       // 0 after destruction or when the bounds were not made
  int16_t error;      // 0, or the code that makes the array unusable
  // Set to 0 here and never read by the object: CONSTRUCTALL/DESTRUCTALL
  // keep their iteration state in it.
  uint16_t iterationCounter;
  uint16_t iterationSp;

 private:
  friend struct mirel::ArrayInternals;
  // Makes the storage if it does not exist yet: zeroed, with initWord in
  // the first word of each element. True when the array is usable.
  bool MAKEDATA();
  // 1 when both have the same dims, neither has an error and the bounds are equal.
  int operator==(MRARRAY& other) const;
};
#pragma pack(pop)
static_assert(sizeof(MRARRAY) == 26);

namespace mirel {

// The machine's way to the private operations of MRARRAY.
struct ArrayInternals {
  static bool makeData(MRARRAY& array) { return array.MAKEDATA(); }
  static int sameShape(const MRARRAY& a, MRARRAY& b) { return a == b; }
};

// The array object at far address p, or null when 26 bytes cannot be read there.
inline MRARRAY* arrayAt(corekit::FarPtr p) {
  return reinterpret_cast<MRARRAY*>(corekit::farResolve(p, sizeof(MRARRAY)));
}

// Allocates an MRARRAY in far memory and constructs it. Null when there is
// no memory for the object; otherwise the caller checks its error.
corekit::FarPtr createArrayObject(short dims, const short* bounds, DATATYPE elementType,
                                  short elementSize, unsigned short initWord);

}  // namespace mirel

// Destroys and releases the array object at `array`. Anything that is not
// a live array object block is left alone: false then.
bool destroyArrayObject(corekit::FarPtr array);

// Inline: the machine asks for bounds on every subscript.
__attribute__((always_inline)) inline bool MRARRAY::GETBOUNDS(short dimension, short& lower,
                                                              short& upper) const {
  if (dimension < 1 || dimension > dims) return false;
  const unsigned char* pair = corekit::farResolve(corekit::farAdd(bounds, 4 * (dimension - 1)), 4);
  if (!pair) return false;
  lower = mirel::load<int16_t>(pair);
  upper = mirel::load<int16_t>(pair + 2);
  return true;
}
