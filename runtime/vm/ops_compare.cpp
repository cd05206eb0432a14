// Comparisons of numbers and strings; the result is a truth value.
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

// Compares the accumulator, as the left side, with the current operand and leaves a truth value in
// the accumulator. Numbers are tested directly; strings are first reduced to -1, 0 or 1, and the
// relation is tested on that sign.
extern "C" short DOSTRINGCOMPARE(MRSTRING& value) {
  int c;
  if (TOP == DT_STRING) {
    c = value == *POPNDSTR;
  } else {
    // A fixed-length field: a borrowed string over its FIXLEN characters.
    int n = FIXLEN > 0 ? FIXLEN : 0;
    MRSTRING field{0, 0};
    // With FIXLEN zero or negative, or no accessible bytes, the field stays empty and the
    // comparison still runs.
    if (n > 0 && operandBytes(uint32_t(n))) field = MRSTRING{POPNDFAR, uint16_t(n)};
    c = value == field;
  }
  return short(c > 0 ? 1 : c < 0 ? -1 : 0);
}

namespace mirel::vm {

template <int R>
static void compare() {
  VM* m = CPU;
  if (TOP <= DT_DOUBLE) {
    m->acc.number = kernel::truthValue(relationHolds(R, m->acc.number, operandNumber()));
    return;
  }
  if (m->accType != DT_STRING) {
    NERROR = ERR_INTERNAL;
    return;
  }
  int c = DOSTRINGCOMPARE(m->acc.string);
  // Released before the result is stored, because acc.number overlays the string's bytes.
  m->acc.string.DELETE();
  // Other modes leave the operand string untouched.
  if (instructionMode() == AM_ACCPOP) POPNDSTR->DELETE();
  // For example, c = -1 makes CASE_LT, CASE_LE and CASE_NE hold.
  m->acc.number = relationHolds(R, c) ? TRUE_VALUE : FALSE_VALUE;
  m->accType = DT_DOUBLE;
}

void opEq() { compare<CASE_EQ>(); }
void opNe() { compare<CASE_NE>(); }
void opLe() { compare<CASE_LE>(); }
void opGe() { compare<CASE_GE>(); }
void opLt() { compare<CASE_LT>(); }
void opGt() { compare<CASE_GT>(); }

}  // namespace mirel::vm
