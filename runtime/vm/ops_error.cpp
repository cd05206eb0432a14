// ON ERROR and RESUME: arming the handler and leaving it.
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

void opOnError() {
  VM* m = CPU;
  m->image->errorHandler = g_operandA;
  // ON ERROR GOTO 0 inside a handler also forgets the error.
  if (g_operandA == 0 && g_operandB == 0 && m->inHandler) m->err = m->erl = 0;
}

static bool startsStatement(const VM& m, uint32_t a) {
  return (m.codeBase[a + 5] & STMT_FLAG) != 0;
}

void opResume() {
  VM* m = CPU;
  if (!m->inHandler) NERROR = ERR_RESUME_WITHOUT_ERROR;  // the instruction goes on
  m->inHandler = 0;
  uint32_t a = m->resumePC;
  m->err = m->erl = 0;
  uint32_t codeSize = m->image->codeSize;
  if (a > codeSize) a = codeSize - codeSize % INSTRUCTION_SIZE;
  // Back to the first instruction of the failing statement.
  while (a != 0) {
    a -= INSTRUCTION_SIZE;
    if (startsStatement(*m, a)) break;
  }
  if (g_operandA == RESUME_NEXT && g_operandB == RESUME_NEXT) {
    for (;;) {
      a += INSTRUCTION_SIZE;
      if (a + INSTRUCTION_SIZE > codeSize) {
        m->running = 0;
        break;
      }
      if (startsStatement(*m, a)) break;
    }
  } else if (g_operandA != 0) {
    a = g_operandA;
  }
  if (m->running) m->JUMPTO(uint16_t(a));
}

}  // namespace mirel::vm
