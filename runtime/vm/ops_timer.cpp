// ON TIMER and TIMER ON/OFF/STOP on the machine side: the timer object only
// sets timerPending; VM::STEP delivers the event.
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

void opOnTimer() {
  VM* m = CPU;
  double seconds = m->acc.number;
  if (seconds > 86400.0) {
    NERROR = ERR_ILLEGAL_CALL;
    return;
  }
  m->image->timerHandler = g_instruction.operandA;
  m->timerPending = m->timerEnabled = 0;
  m->STARTTIMER(uint32_t(truncToInt32(seconds * 1000.0)));
}

void opTimerCtl() {
  VM* m = CPU;
  switch (g_instruction.operandA) {
    case TIMER_OFF:
      m->timerEnabled = 0;
      break;
    case TIMER_ON:
      m->timerEnabled = 1;
      break;
    case TIMER_STOP:
      m->STOPTIMER();
      m->timerPending = m->timerEnabled = 0;
      break;
    default:
      NERROR = ERR_INTERNAL;
      break;
  }
}

}  // namespace mirel::vm
