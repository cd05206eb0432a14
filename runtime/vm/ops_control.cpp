// Jumps, GOSUB, computed jumps, SELECT CASE and the statement bookkeeping.
#include <cmath>

#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

void opJmp() { CPU->JUMPTO(g_instruction.operandA); }
void opJf() {
  if (CPU->acc.number == 0.0) CPU->JUMPTO(g_instruction.operandA);
}
void opJt() {
  if (CPU->acc.number != 0.0) CPU->JUMPTO(g_instruction.operandA);
}

// Pushes a GOSUB return address; the subroutine's statements find it there.
static bool pushReturnAddress(VM& m, uint16_t address) {
  if (!m.DOPUSH(&address, DT_INTEGER)) return false;
  m.statementSp = m.sp;
  return true;
}

void opGosub() {
  VM* m = CPU;
  if (pushReturnAddress(*m, m->pc)) m->JUMPTO(g_instruction.operandA);
}

// An empty stack holds no return address: the program's RETURN without
// GOSUB. A pop past the end of a stack that is not empty means the stack
// is damaged (ERR_STACK_OVERFLOW, from DOPOP).
void opReturn() {
  VM* m = CPU;
  if (m->stackBase != nullptr && m->stackBase + m->sp == m->stackEnd) {
    NERROR = ERR_RETURN_WITHOUT_GOSUB;
    return;
  }
  uint16_t ret;
  const bool fromEvent = m->sp == m->eventReturnSp;
  if (!m->DOPOP(&ret, DT_INTEGER)) return;
  m->statementSp = m->sp;
  if (fromEvent) {
    // Back into the middle of the statement the timer event interrupted.
    m->statementSp = m->eventStatementSp;
    m->eventReturnSp = 0;
  }
  m->JUMPTO(g_instruction.operandA != 0 ? g_instruction.operandA : ret);
}

void opEnd() { CPU->running = 0; }
void opLine() { CPU->image->currentLine = g_instruction.operandA; }
void opRestore() { CPU->image->dataPointer = g_instruction.operandA; }

// ON n GOTO / GOSUB: a table of operandB code addresses follows the instruction.
static void onJump(bool gosub) {
  VM* m = CPU;
  // Outside 0..255 before any narrowing to 16 bits (65537 is not 1).
  double value = std::trunc(m->acc.number);
  if (!(value >= 0.0 && value <= 255.0)) {
    NERROR = ERR_ILLEGAL_CALL;
    return;
  }
  int n = int(value);
  if (n < 1 || n > g_instruction.operandB) {
    m->JUMPTO(g_instruction.operandA);
    return;
  }
  uint32_t at = uint32_t(m->pc) + 2u * uint32_t(n - 1);
  if (at + 2 > m->image->codeSize) {
    NERROR = ERR_INTERNAL;
    return;
  }
  uint16_t target = load<uint16_t>(m->codeBase + at);
  if (gosub && !pushReturnAddress(*m, g_instruction.operandA)) return;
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
  m->statementSp = m->sp;
}

void opCase() {
  VM* m = CPU;
  uint16_t relation = g_instruction.operandB;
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
  m->statementSp = m->sp;
  m->JUMPTO(g_instruction.operandA);
}

}  // namespace mirel::vm
