#include "runtime/library/binary_conversions.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/error_codes.h"
#include "common/memory_access.h"
#include "runtime/library/entry_arguments.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {

// An owned string of exactly these bytes: a NUL anywhere, also first, is
// part of it (MRSTRING::COPY would stop at a first NUL).
void storeBytes(unsigned char* result, const void* bytes, uint16_t size) {
  MRSTRING made{0, 0};
  corekit::FarPtr block = corekit::farAlloc(uint16_t(size + 1), corekit::FAR_KIND_STRING);
  unsigned char* native = corekit::farResolve(block, size + 1u);
  if (!native) {
    VM::SETERROR(ERR_OUT_OF_MEMORY);
  } else {
    std::memcpy(native, bytes, size);
    native[size] = 0;
    made.text = block;
    made.info = uint16_t(size | MRSTRING::OWNED);
  }
  storeResultString(result, made);
}

bool readValue(unsigned char* arguments, int16_t& value) {
  return argumentInt(arguments, 0, value);
}
bool readValue(unsigned char* arguments, int32_t& value) {
  return argumentLong(arguments, 0, value);
}
bool readValue(unsigned char* arguments, double& value) {
  return argumentDouble(arguments, 0, value);
}

// A double as a single; beyond the single's range the infinity of its sign,
// as the processor's conversion gives it.
float toSingle(double value) {
  if (std::fabs(value) > double(FLT_MAX)) return value > 0 ? HUGE_VALF : -HUGE_VALF;
  return float(value);
}

// The bytes of the argument read as Argument, held as Held (MKS: a double
// made a single).
template <typename Held, typename Argument = Held>
void makeBytes(unsigned char* arguments, unsigned char* result) {
  Argument value{};
  if (!readValue(arguments, value)) return storeResultString(result, MRSTRING{0, 0});
  Held bytes;
  if constexpr (std::is_same_v<Held, Argument>)
    bytes = value;
  else
    bytes = toSingle(value);
  storeBytes(result, &bytes, sizeof bytes);
}

// The number in the first sizeof(T) bytes of the string argument.
template <typename T>
void readBytes(unsigned char* arguments, unsigned char* result) {
  MRSTRING value;
  if (!argumentString(arguments, 0, value)) return storeResultDouble(result, 0);
  std::string_view bytes(value.chars(), size_t(value.length()));
  if (bytes.size() < sizeof(T)) {
    VM::SETERROR(ERR_ILLEGAL_CALL);
    return storeResultDouble(result, 0);
  }
  storeResultDouble(result, double(load<T>(bytes.data())));
}

}  // namespace

void MKI(unsigned char* arguments, unsigned char* result) { makeBytes<int16_t>(arguments, result); }
void MKL(unsigned char* arguments, unsigned char* result) { makeBytes<int32_t>(arguments, result); }
void MKS(unsigned char* arguments, unsigned char* result) {
  makeBytes<float, double>(arguments, result);
}
void MKD(unsigned char* arguments, unsigned char* result) { makeBytes<double>(arguments, result); }
void CVI(unsigned char* arguments, unsigned char* result) { readBytes<int16_t>(arguments, result); }
void CVL(unsigned char* arguments, unsigned char* result) { readBytes<int32_t>(arguments, result); }
void CVS(unsigned char* arguments, unsigned char* result) { readBytes<float>(arguments, result); }
void CVD(unsigned char* arguments, unsigned char* result) { readBytes<double>(arguments, result); }

}  // namespace mirel::library
