// Value types shared by compiler and machine: their codes travel in opcodes,
// in the machine's stack operations and in decorated procedure names.
#pragma once
#include <cstdint>

enum DATATYPE : int16_t {
  DT_INTEGER = 0,
  DT_LONG = 1,
  DT_SINGLE = 2,  // accepted by the compiler, compiled as DOUBLE
  DT_DOUBLE = 3,
  DT_STRING = 4,
  DT_FIXSTRING = 5,
  DT_POINTER = 6,
  DT_REFERENCE = 7,
  DT_VOID = 8,
};

namespace mirel {

// Bytes of a value of each type on the stack and in memory, types 0..7.
constexpr uint8_t SLOT_SIZE[8] = {2, 4, 4, 8, 6, 6, 4, 4};
// Type letters, indexed by type code (7 and 8 both print as V).
constexpr char TYPE_LETTERS[] = "ILSDCFRVV";
// The longest string, in the accumulator, a variable or a constant.
constexpr uint16_t MAX_STRING_LENGTH = 0x7FFF;
// Calling-kind letters of decorated names.
constexpr char CALLKIND_LETTERS[] = "CPBX";

enum CallKind : uint8_t { CK_CDECL = 0, CK_PASCAL = 1, CK_BASIC = 2, CK_BUILTIN = 3 };

constexpr bool isNumericAccType(int t) { return t == DT_INTEGER || t == DT_LONG || t == DT_DOUBLE; }
// Variable-length and fixed-length strings.
constexpr bool IsStringType(int type) { return type == DT_STRING || type == DT_FIXSTRING; }

// Stack space of a value: size rounded up to even with signed 16-bit
// arithmetic. The exported VM::STACKSPACE is this function.
constexpr int16_t stackSpace(int16_t size) { return int16_t(int16_t((size + 1) / 2) * 2); }

// The range a store into an INTEGER or LONG accepts, and the values a failed
// check saturates to (with ERR_OVERFLOW). LONG's lower bound is -2147483647.
constexpr double INTEGER_LOWEST = -32768.0;
constexpr double INTEGER_HIGHEST = 32767.0;
constexpr double LONG_LOWEST = -2147483647.0;
constexpr double LONG_HIGHEST = 2147483647.0;

// Truth values in the accumulator.
constexpr double TRUE_VALUE = -1.0;
constexpr double FALSE_VALUE = 0.0;

// Accumulator to integer operand: truncate toward zero, then modulo 2^16 or
// 2^32, without a range check. Values outside the 64-bit range wrap too;
// NaN and the infinities give 0.
inline int32_t truncToInt32(double d) {
  if (!__builtin_isfinite(d)) return 0;  // NaN and the infinities have no remainder
  if (d > -9.2e18 && d < 9.2e18) return int32_t(uint32_t(uint64_t(int64_t(d))));
  double m = __builtin_fmod(__builtin_trunc(d), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return int32_t(uint32_t(m));
}
inline int16_t truncToInt16(double d) { return int16_t(uint16_t(uint32_t(truncToInt32(d)))); }

// Half away from zero, then truncated: the operands of IDIV and MOD.
inline int32_t roundToInt32(double d) { return truncToInt32(d >= 0 ? d + 0.5 : d - 0.5); }

}  // namespace mirel
