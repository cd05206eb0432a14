// Arithmetic, bit operations and unary operations on the number accumulator.
#include <cmath>

#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

// Arithmetic on the accumulator: a handler takes the current operand, read by its type in TOP, and
// leaves the result in CPU->acc.number. INC and DEC instead change the operand in place, and the
// unary operations read no operand. A failing operation reports through NERROR.
extern "C" long DOIMP(long a, long b) {
  // (NOT a) OR b over 32 bits, most significant bit first.
  uint32_t x = uint32_t(a), y = uint32_t(b), r = 0;
  for (int bit = 31; bit >= 0; --bit) {
    uint32_t m = 1u << bit;
    if (!(x & m) || (y & m)) r |= m;
  }
  return long(int32_t(r));
}

namespace mirel::vm {

void opAdd() {
  CPU->acc.number = kernel::arithmetic<kernel::ARITH_ADD>(CPU->acc.number, operandNumber());
}
void opSub() {
  CPU->acc.number = kernel::arithmetic<kernel::ARITH_SUB>(CPU->acc.number, operandNumber());
}
void opMul() {
  CPU->acc.number = kernel::arithmetic<kernel::ARITH_MUL>(CPU->acc.number, operandNumber());
}

void opPow() {
  int16_t error = 0;
  CPU->acc.number = checkedPow(CPU->acc.number, operandNumber(), error);
  // Written only on failure, so a successful power does not clear an error already set.
  if (error) NERROR = error;
}

void opDiv() {
  const double divisor = operandNumber();
  if (!kernel::divisorUsable(divisor)) {
    NERROR = ERR_DIVISION_BY_ZERO;
    // The divisor's type picks the substitute: dividing by an INTEGER 0 leaves INTEGER_HIGHEST.
    CPU->acc.number = kernel::quotientByZeroValue(TOP);
    return;
  }
  CPU->acc.number = kernel::quotient(CPU->acc.number, divisor);
}

// \ and MOD; a divisor of 0 raises its error.
template <bool MOD>
static void integerDivide() {
  VM* m = CPU;
  const int32_t divisor = byNumericType(TOP, []<uint8_t T>() {
    return kernel::integerDivisor<T>(kernel::operandValue<T>(POPNDCHAR));
  });
  // Tested after rounding: a DOUBLE divisor of 0.4 becomes 0 and fails here, though opDiv accepts
  // it.
  if (divisor == 0) {
    NERROR = ERR_DIVISION_BY_ZERO;
    m->acc.number = kernel::divisionByZeroValue(TOP);
    return;
  }
  m->acc.number = kernel::integerDivision<MOD>(m->acc.number, divisor);
}

void opIdiv() { integerDivide<false>(); }
void opMod() { integerDivide<true>(); }

// Truncates where IDIV and MOD round: 2.7 AND 3 is 2 & 3 = 2.
static inline int32_t accInt32() { return truncToInt32(CPU->acc.number); }
void opAnd() { CPU->acc.number = accInt32() & operandInt32(); }
void opOr() { CPU->acc.number = accInt32() | operandInt32(); }
void opXor() { CPU->acc.number = accInt32() ^ operandInt32(); }
void opEqv() { CPU->acc.number = ~(accInt32() ^ operandInt32()); }
void opImp() { CPU->acc.number = double(int32_t(DOIMP(accInt32(), operandInt32()))); }

// Adds in unsigned arithmetic, so the highest value wraps without an error: INTEGER 32767 becomes
// -32768.
void opInc() {
  switch (TOP) {
    case DT_INTEGER:
      *POPNDINT = int16_t(uint16_t(*POPNDINT) + 1);
      break;
    case DT_LONG:
      *POPNDLNG = int32_t(uint32_t(*POPNDLNG) + 1u);
      break;
    default:
      *POPNDDBL = *POPNDDBL + 1.0;
      break;
  }
}

void opDec() {
  switch (TOP) {
    case DT_INTEGER:
      *POPNDINT = int16_t(uint16_t(*POPNDINT) - 1);
      break;
    case DT_LONG:
      *POPNDLNG = int32_t(uint32_t(*POPNDLNG) - 1u);
      break;
    default:
      *POPNDDBL = *POPNDDBL - 1.0;
      break;
  }
}

void opNot() { CPU->acc.number = kernel::bitNot(CPU->acc.number); }
void opNeg() { CPU->acc.number = -CPU->acc.number; }
// Rounds down, so -2.5 gives -3, where opFix gives -2.
void opInt() { CPU->acc.number = std::floor(CPU->acc.number); }
void opFix() { CPU->acc.number = std::trunc(CPU->acc.number); }

void opRound() {
  double v = CPU->acc.number;
  // Clamping comes first so that the conversion below stays within 32 bits: LONG_HIGHEST + 0.5
  // still truncates to LONG_HIGHEST.
  if (v > LONG_HIGHEST) {
    NERROR = ERR_OVERFLOW;
    v = LONG_HIGHEST;
  } else if (v < LONG_LOWEST) {
    NERROR = ERR_OVERFLOW;
    v = LONG_LOWEST;
  }
  // Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
  CPU->acc.number = double(truncToInt32(v > 0 ? v + 0.5 : v - 0.5));
}

}  // namespace mirel::vm
