// Jumps, GOSUB, computed jumps, SELECT CASE and the statement bookkeeping.
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

void opJmp() { CPU->JUMPTO(g_operandA); }
void opJf() {
  if (CPU->acc.number == 0.0) CPU->JUMPTO(g_operandA);
}
void opJt() {
  if (CPU->acc.number != 0.0) CPU->JUMPTO(g_operandA);
}

void opGosub() {
  VM* m = CPU;
  uint16_t ret = m->pc;
  if (m->DOPUSH(&ret, DT_INTEGER)) m->JUMPTO(g_operandA);
}

void opReturn() {
  VM* m = CPU;
  uint16_t ret;
  if (!m->DOPOP(&ret, DT_INTEGER)) return;
  m->JUMPTO(g_operandA != 0 ? g_operandA : ret);
}

void opEnd() { CPU->running = 0; }
void opLine() { CPU->image->currentLine = g_operandA; }
void opRestore() { CPU->image->dataPointer = g_operandA; }

// ON n GOTO / GOSUB: a table of operandB code addresses follows the instruction.
static void onJump(bool gosub) {
  VM* m = CPU;
  int n = truncToInt16(m->acc.number);
  if (n < 0 || n > 255) {
    NERROR = ERR_ILLEGAL_CALL;
    return;
  }
  if (n < 1 || n > g_operandB) {
    m->JUMPTO(g_operandA);
    return;
  }
  uint32_t at = uint32_t(m->pc) + 2u * uint32_t(n - 1);
  if (at + 2 > m->image->codeSize) {
    NERROR = ERR_INTERNAL;
    return;
  }
  uint16_t target = load<uint16_t>(m->codeBase + at);
  if (gosub) {
    uint16_t ret = g_operandA;
    if (!m->DOPUSH(&ret, DT_INTEGER)) return;
  }
  m->JUMPTO(target);
}

void opOnGoto() { onJump(false); }
void opOnGosub() { onJump(true); }

void opSelect() {
  VM* m = CPU;
  if (!m->DOPUSH(&m->selectValue, DATATYPE(m->selectType))) return;
  if (!m->DOPUSH(&m->selectType, DT_INTEGER)) return;
  m->selectValue = m->acc;
  m->selectType = m->accType;
  if (m->accType == DT_STRING) m->acc.string = MRSTRING{0, 0};
}

void opCase() {
  VM* m = CPU;
  uint16_t relation = g_operandB;
  if (relation > CASE_ALWAYS) {
    NERROR = ERR_INTERNAL;
    return;
  }
  bool match = relation == CASE_ALWAYS;
  if (m->selectType != DT_STRING) {
    double s = m->selectValue.number, v = m->acc.number;
    if (relation == CASE_RANGE) {
      double lo;
      match = m->DOPOP(&lo, DT_DOUBLE) && lo <= s && s <= v;
    } else if (relation < CASE_RANGE) {
      match = relationHolds(relation, s, v);
    }
  } else {
    MRSTRING& s = m->selectValue.string;
    MRSTRING none{0, 0};
    MRSTRING& v = m->accType == DT_STRING ? m->acc.string : none;
    if (relation == CASE_RANGE) {
      MRSTRING lo{0, 0};
      match = m->DOPOP(&lo, DT_STRING) && (lo == s) <= 0 && (s == v) <= 0;
      lo.DELETE();
    } else if (relation < CASE_RANGE) {
      match = relationHolds(relation, s == v);
    }
    m->accSetNumber(0.0);
  }
  if (ERRCODE || !match) return;
  // The SELECT ends: restore the enclosing selector.
  if (m->selectType == DT_STRING) m->selectValue.string.DELETE();
  int16_t type;
  if (!m->DOPOP(&type, DT_INTEGER)) return;
  if (type != DT_DOUBLE && type != DT_STRING) {
    NERROR = ERR_INTERNAL;
    return;
  }
  m->selectType = type;
  if (!m->DOPOP(&m->selectValue, DATATYPE(type))) return;
  m->JUMPTO(g_operandA);
}

}  // namespace mirel::vm
