#include "runtime/values/mrarray.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "common/error_codes.h"
#include "common/memory_access.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"

using corekit::FAR_NULL;
using corekit::FarPtr;
using mirel::load;
using mirel::store;
using enum mirel::ErrorCode;

namespace {
// A product of dimension extents this large is too big whatever follows;
// saturating there keeps the product from wrapping back to a small number.
constexpr uint64_t COUNT_CEILING = uint64_t(1) << 32;
}  // namespace

MRARRAY::MRARRAY(short dims_, const short* bounds_, DATATYPE elementType_, short elementSize_,
                 unsigned short initWord_)
    : data(FAR_NULL),
      bounds(FAR_NULL),
      elementType(elementType_),
      count(0),
      size(0),
      elementSize(elementSize_),
      initWord(initWord_),
      dims(dims_),
      error(0),
      iterationCounter(0),
      iterationSp(0) {
  if (dims_ < 0) {
    dims = 0;
    error = ERR_BAD_INDEX;
    return;
  }
  uint32_t bytes = uint32_t(dims_) * 4;
  bounds = bytes <= 0xFFFF ? corekit::farAlloc(uint16_t(bytes), corekit::FAR_KIND_ARRAY_BOUNDS)
                           : FAR_NULL;
  unsigned char* list = corekit::farResolve(bounds, bytes);
  if (!list) {
    corekit::farFree(bounds);
    bounds = FAR_NULL;
    dims = 0;
    error = ERR_OUT_OF_MEMORY;
    return;
  }
  if (bytes) std::memcpy(list, bounds_, bytes);
  uint64_t product = 1;
  for (int i = 0; i < dims_; ++i) {
    int lower = bounds_[2 * i], upper = bounds_[2 * i + 1];
    if (upper < lower) {
      error = ERR_BAD_INDEX;
      continue;
    }
    product *= uint64_t(upper - lower + 1);
    if (product > COUNT_CEILING) product = COUNT_CEILING;
  }
  count = uint16_t(product);
  uint64_t total = product * uint16_t(elementSize_);
  if (total > MAX_SIZE)
    error = ERR_OUT_OF_MEMORY;
  else
    size = uint16_t(total);
}

MRARRAY::~MRARRAY() {
  // The object may have been rewritten by a program: everything the release
  // needs is read and the object emptied first, its blocks are released
  // only when they are what they claim to be (the storage and the bounds
  // are blocks of their own kind, never the object itself), and nothing is
  // written after. Anything else is left alone and is error 101.
  const FarPtr storage = data, list = bounds;
  const uint16_t bytes = size, stride = uint16_t(elementSize);
  const bool strings = elementType == DT_STRING;
  data = bounds = FAR_NULL;
  dims = 0;
  bool refused = false;
  if (storage) {
    if (corekit::farKindAt(storage) == corekit::FAR_KIND_ARRAY_STORAGE) {
      // Strings release string text only, never this storage or this object.
      unsigned char* elements = corekit::farResolve(storage, bytes);
      if (strings && !elements) refused = true;
      if (strings && elements && stride >= sizeof(MRSTRING)) {
        for (uint32_t at = 0; at + sizeof(MRSTRING) <= bytes; at += stride)
          reinterpret_cast<MRSTRING*>(elements + at)->DELETE();
      }
      corekit::farFree(storage);
    } else {
      refused = !corekit::farFreeKind(storage, corekit::FAR_KIND_ARRAY_STORAGE);
    }
  }
  if (!corekit::farFreeKind(list, corekit::FAR_KIND_ARRAY_BOUNDS)) refused = true;
  if (refused) VM::SETERROR(mirel::ERR_BAD_POINTER);
}

bool MRARRAY::MAKEDATA() {
  if (data == FAR_NULL && error == 0) {
    FarPtr block = corekit::farAllocZero(size, corekit::FAR_KIND_ARRAY_STORAGE);
    if (!block) {
      error = ERR_OUT_OF_MEMORY;
      return false;
    }
    data = block;
    uint16_t stride = uint16_t(elementSize);
    if (initWord != 0 && stride != 0) {
      unsigned char* elements = corekit::farResolve(block, size);
      uint32_t n = 0;
      for (uint32_t at = 0; n < count && at + 2 <= size; at += stride, ++n)
        store<uint16_t>(elements + at, initWord);
    }
  }
  return error == 0;
}

FarPtr MRARRAY::GETELEMENT(short first, ...) {
  if (!MAKEDATA()) return FAR_NULL;
  va_list subscripts;
  va_start(subscripts, first);
  uint16_t index = 0;
  bool inside = true;
  // Each step scales the index by the current extent. With bounds (0,2) and (1,4), subscripts 2
  // and 3 give 2, then 2 * 4 + 2 = 10. Subscripts after the first arrive promoted to int.
  for (short i = 1; i <= dims && inside; ++i) {
    short s = i == 1 ? first : short(va_arg(subscripts, int));
    short lower, upper;
    inside = GETBOUNDS(i, lower, upper) && s >= lower && s <= upper;
    if (inside) index = uint16_t(index * (upper - lower + 1) + (s - lower));
  }
  va_end(subscripts);
  if (!inside) return FAR_NULL;
  return corekit::farAdd(data, uint16_t(uint16_t(elementSize) * index));
}

// Element type and size take no part: an INTEGER and a DOUBLE array with equal bounds compare as
// 1.
int MRARRAY::operator==(MRARRAY& other) const {
  if (dims != other.dims || error != 0 || other.error != 0) return 0;
  uint32_t bytes = uint32_t(uint16_t(dims)) * 4;
  const unsigned char* mine = corekit::farResolve(bounds, bytes);
  const unsigned char* theirs = corekit::farResolve(other.bounds, bytes);
  if (bytes && (!mine || !theirs)) return 0;
  return bytes == 0 || std::memcmp(mine, theirs, bytes) == 0 ? 1 : 0;
}

namespace mirel {

FarPtr createArrayObject(short dims, const short* bounds, DATATYPE elementType, short elementSize,
                         unsigned short initWord) {
  FarPtr p = corekit::farAlloc(sizeof(MRARRAY), corekit::FAR_KIND_ARRAY_HEADER);
  if (MRARRAY* object = arrayAt(p))
    new (object) MRARRAY(dims, bounds, elementType, elementSize, initWord);
  return p;
}

}  // namespace mirel

bool destroyArrayObject(FarPtr array) {
  if (!corekit::farIsBlock(array, corekit::FAR_KIND_ARRAY_HEADER, sizeof(MRARRAY))) {
    corekit::farCountRefusal();
    return false;
  }
  // The object's own block is released last; its destructor releases only
  // blocks of other kinds, so the block is still there.
  mirel::arrayAt(array)->~MRARRAY();
  corekit::farFree(array);
  return true;
}
