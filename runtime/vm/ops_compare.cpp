// Comparisons of numbers and strings; the result is a truth value.
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

extern "C" short DOSTRINGCOMPARE(MRSTRING& value) {
  int c;
  if (TOP == DT_STRING) {
    c = value == *POPNDSTR;
  } else {
    // A fixed-length field: a borrowed string over its FIXLEN characters.
    int n = FIXLEN > 0 ? FIXLEN : 0;
    MRSTRING field{0, 0};
    if (n > 0 && operandBytes(uint32_t(n))) field = MRSTRING{POPNDFAR, uint16_t(n)};
    c = value == field;
  }
  return short(c > 0 ? 1 : c < 0 ? -1 : 0);
}

namespace mirel::vm {

enum Relation { REL_EQ, REL_NE, REL_LE, REL_GE, REL_LT, REL_GT };

template <Relation R>
static inline bool holds(int c) {
  switch (R) {
    case REL_EQ: return c == 0;
    case REL_NE: return c != 0;
    case REL_LE: return c <= 0;
    case REL_GE: return c >= 0;
    case REL_LT: return c < 0;
    default: return c > 0;
  }
}

template <Relation R>
static inline bool holdsNumber(double a, double b) {
  switch (R) {
    case REL_EQ: return a == b;
    case REL_NE: return a != b;
    case REL_LE: return a <= b;
    case REL_GE: return a >= b;
    case REL_LT: return a < b;
    default: return a > b;
  }
}

template <Relation R>
static void compare() {
  VM* m = CPU;
  if (TOP <= DT_DOUBLE) {
    m->acc.number = holdsNumber<R>(m->acc.number, operandNumber()) ? TRUE_VALUE : FALSE_VALUE;
    return;
  }
  if (m->accType != DT_STRING) {
    NERROR = ERR_INTERNAL;
    return;
  }
  int c = DOSTRINGCOMPARE(m->acc.string);
  m->acc.string.DELETE();
  if (g_mode == AM_ACCPOP) POPNDSTR->DELETE();
  m->acc.number = holds<R>(c) ? TRUE_VALUE : FALSE_VALUE;
  m->accType = DT_DOUBLE;
}

void opEq() { compare<REL_EQ>(); }
void opNe() { compare<REL_NE>(); }
void opLe() { compare<REL_LE>(); }
void opGe() { compare<REL_GE>(); }
void opLt() { compare<REL_LT>(); }
void opGt() { compare<REL_GT>(); }

}  // namespace mirel::vm
