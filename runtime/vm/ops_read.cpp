// READ: finds the next DATA instruction from the image's DATA position and
// executes it with a nested step, which loads its constant into the
// accumulator; the statement's following ST stores it.
#include "common/code_walk.h"
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

void opRead() {
  VM* m = CPU;
  VMDATA* image = m->image;
  const unsigned char* code = m->codeBase;
  uint32_t at = walkInstructions(code, image->codeSize, image->dataPointer,
                                 [&](uint32_t a) { return byTypeFamily(code[a + 4]) == OP_DATA; });
  if (at >= image->codeSize) {
    NERROR = ERR_READ_WITHOUT_DATA;
    return;
  }
  image->dataPointer = uint16_t(at + INSTRUCTION_SIZE);
  const DATATYPE found = DATATYPE(code[at + 4] & 7);

  // The nested step executes a DATA instruction, never a READ, so it nests
  // exactly one level. It must only load: a timer event is not delivered in
  // it and the program's error handler is not entered from it (an error of
  // the item becomes READ's own, below).
  const Instruction read = g_instruction;
  const uint16_t resume = m->pc;
  const uint8_t timerEnabled = m->timerEnabled;
  const uint16_t errorHandler = image->errorHandler;
  m->timerEnabled = 0;
  image->errorHandler = 0;
  m->JUMPTO(uint16_t(at));
  short failure = m->STEP();
  image->errorHandler = errorHandler;
  m->timerEnabled = timerEnabled;
  m->JUMPTO(resume);
  g_instruction = read;
  TOP = DATATYPE(operandType(read.opcode));
  if (failure != 0) {
    NERROR = failure;
    return;
  }
  // A string item for a number or the reverse.
  const DATATYPE wanted = TOP;
  if ((wanted >= DT_STRING) != (found >= DT_STRING)) NERROR = ERR_TYPE_MISMATCH;
}

}  // namespace mirel::vm
