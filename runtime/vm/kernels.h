// The rule of each numeric instruction family, written once: the value it
// computes and the condition under which it raises an error. The plain
// handlers (ops_*.cpp, after the operand stage) and the fast path's threaded
// loop both call these, so the two executors cannot disagree on a value;
// where a kernel says an instruction fails, the plain handler raises the
// error and the fast path declines and leaves the instruction to the step.
#pragma once
#include <cfloat>
#include <cstdint>

#include "common/datatype.h"
#include "common/memory_access.h"
#include "common/opcodes.h"

namespace mirel::vm::kernel {

// Bytes a numeric operand of type 0, 1 or 3 occupies.
inline constexpr uint8_t VALUE_SIZE[4] = {2, 4, 0, 8};

// The eight bytes of an immediate operand (modes 27 and 29): the INTEGER
// operandA, else operandA + 65536 * operandB; the bytes above are zero.
constexpr uint64_t immediateCell(uint8_t type, uint16_t a, uint16_t b) {
  return type == DT_INTEGER ? uint64_t(uint16_t(a)) : uint64_t(a) | uint64_t(b) << 16;
}

// The value of a numeric operand of type T at p.
template <uint8_t T>
__attribute__((always_inline)) inline double operandValue(const unsigned char* p) {
  if constexpr (T == DT_INTEGER)
    return load<int16_t>(p);
  else if constexpr (T == DT_LONG)
    return load<int32_t>(p);
  else
    return load<double>(p);
}

// The accumulator as an operand of type T (modes 22 and 31): truncated and
// wrapped to 16 or 32 bits, a DOUBLE as it is.
template <uint8_t T>
__attribute__((always_inline)) inline double accAsOperand(double acc) {
  // Inside 32 bits the truncation is the plain cast.
  const bool inside = acc > -2147483649.0 && acc < 2147483648.0;
  if constexpr (T == DT_INTEGER)
    return inside ? int16_t(uint16_t(uint32_t(int32_t(acc)))) : truncToInt16(acc);
  else if constexpr (T == DT_LONG)
    return inside ? int32_t(acc) : truncToInt32(acc);
  else
    return acc;
}

// roundToInt32, with the plain cast where the sum stays inside 32 bits.
__attribute__((always_inline)) inline int32_t rounded(double d) {
  const double r = d >= 0 ? d + 0.5 : d - 0.5;
  return r > -2147483648.0 && r < 2147483648.0 ? int32_t(r) : roundToInt32(d);
}

// ADD, SUB, MUL.
enum Arithmetic : uint8_t { ARITH_ADD, ARITH_SUB, ARITH_MUL };
template <Arithmetic A>
__attribute__((always_inline)) inline double arithmetic(double acc, double operand) {
  if constexpr (A == ARITH_ADD)
    return acc + operand;
  else if constexpr (A == ARITH_SUB)
    return acc - operand;
  else
    return acc * operand;
}

// DIV: a divisor of 0 fails (ERR_DIVISION_BY_ZERO); the accumulator then
// takes quotientByZeroValue.
__attribute__((always_inline)) inline bool divisorUsable(double divisor) { return divisor != 0.0; }
__attribute__((always_inline)) inline double quotient(double acc, double divisor) {
  return acc / divisor;
}
constexpr double quotientByZeroValue(uint8_t type) {
  return type == DT_INTEGER ? INTEGER_HIGHEST : type == DT_LONG ? LONG_HIGHEST : DBL_MAX;
}

// IDIV and MOD: both operands rounded half away from zero to 32 bits (the
// divisor of type T as it is when whole). A divisor of 0 fails
// (ERR_DIVISION_BY_ZERO); the accumulator then takes divisionByZeroValue.
template <uint8_t T>
__attribute__((always_inline)) inline int32_t integerDivisor(double operand) {
  return T == DT_DOUBLE ? rounded(operand) : int32_t(operand);
}
constexpr double divisionByZeroValue(uint8_t type) {
  return type == DT_INTEGER ? INTEGER_HIGHEST : LONG_HIGHEST;
}
// -1 would leave 32 bits for the lowest dividend: a quotient of -a, no
// remainder (the fast path leaves it to the plain step).
template <bool MOD>
__attribute__((always_inline)) inline double integerDivision(double acc, int32_t divisor) {
  const int32_t a = rounded(acc);
  if (divisor == -1) return MOD ? 0.0 : -double(a);
  return double(MOD ? a % divisor : a / divisor);
}

// NOT: the complement of the accumulator truncated to 32 bits.
__attribute__((always_inline)) inline double bitNot(double acc) {
  return double(~int32_t(accAsOperand<DT_LONG>(acc)));
}

// EQ, NE, LE, GE, LT, GT in opcode order, which are also CASE relations
// 0..5: of a three-way comparison result, and of two numbers.
inline bool relationHolds(int relation, int c) {
  switch (relation) {
    case CASE_EQ:
      return c == 0;
    case CASE_NE:
      return c != 0;
    case CASE_LE:
      return c <= 0;
    case CASE_GE:
      return c >= 0;
    case CASE_LT:
      return c < 0;
    default:
      return c > 0;
  }
}
__attribute__((always_inline)) inline bool relationHolds(int relation, double a, double b) {
  switch (relation) {
    case CASE_EQ:
      return a == b;
    case CASE_NE:
      return a != b;
    case CASE_LE:
      return a <= b;
    case CASE_GE:
      return a >= b;
    case CASE_LT:
      return a < b;
    default:
      return a > b;
  }
}
inline double truthValue(bool holds) { return holds ? TRUE_VALUE : FALSE_VALUE; }

// ST of type T: an INTEGER or LONG outside its range overflows (fails with
// ERR_OVERFLOW; the variable then takes overflowValue); a value in range is
// stored by storeNumber. NaN does neither: it is stored as 0.
template <uint8_t T>
__attribute__((always_inline)) inline bool storeInRange(double acc) {
  if constexpr (T == DT_INTEGER)
    return acc >= INTEGER_LOWEST && acc <= INTEGER_HIGHEST;
  else if constexpr (T == DT_LONG)
    return acc >= LONG_LOWEST && acc <= LONG_HIGHEST;
  else
    return true;
}
template <uint8_t T>
__attribute__((always_inline)) inline bool storeOverflows(double acc) {
  if constexpr (T == DT_INTEGER)
    return acc < INTEGER_LOWEST || acc > INTEGER_HIGHEST;
  else if constexpr (T == DT_LONG)
    return acc < LONG_LOWEST || acc > LONG_HIGHEST;
  else
    return false;
}
template <uint8_t T>
__attribute__((always_inline)) inline void storeNumber(unsigned char* p, double acc) {
  // In range truncToInt16 and truncToInt32 are the plain cast.
  if constexpr (T == DT_INTEGER)
    store<int16_t>(p, int16_t(acc));
  else if constexpr (T == DT_LONG)
    store<int32_t>(p, int32_t(acc));
  else
    store<double>(p, acc);
}
template <uint8_t T>
constexpr double overflowValue() {
  return T == DT_INTEGER ? INTEGER_HIGHEST : LONG_HIGHEST;
}

// PUSH of type T from the accumulator: the bytes of the value as a T.
template <uint8_t T>
__attribute__((always_inline)) inline void valueBytes(unsigned char* out, double value) {
  if constexpr (T == DT_INTEGER)
    store<int16_t>(out, int16_t(value));
  else if constexpr (T == DT_LONG)
    store<int32_t>(out, int32_t(value));
  else
    store<double>(out, value);
}

// INDEX and PUSHI of type T: the 16 bits the operand gives (the low bits of
// a LONG; a DOUBLE truncated first). INDEX: the linear index after applying
// the subscript to a dimension with these bounds. A subscript outside the
// bounds fails (ERR_BAD_INDEX; the plain handler then goes on with the
// upper bound); a dimension the array does not have leaves everything as
// it was.
template <uint8_t T>
__attribute__((always_inline)) inline int16_t low16Of(double value) {
  if constexpr (T == DT_INTEGER)
    return int16_t(value);
  else if constexpr (T == DT_LONG)
    return int16_t(uint16_t(uint32_t(int32_t(value))));
  else
    return truncToInt16(value);
}
inline bool subscriptInside(int16_t subscript, int16_t lower, int16_t upper) {
  return subscript >= lower && subscript <= upper;
}
inline int16_t linearAfter(int16_t linear, int16_t subscript, int16_t lower, int16_t upper) {
  return int16_t(uint16_t(linear * (upper - lower + 1) + (subscript - lower)));
}

}  // namespace mirel::vm::kernel
