// CONSTRUCTALL and DESTRUCTALL: one constructor or destructor call per
// element of an object array. The instruction sets pc back to itself after
// each element but the last, so the method's return (or, when no method is
// called, the next step) runs it again. The iteration state lives in the
// array: the elements still to do and the stack pointer at the start.
#include "runtime/values/mrarray.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;
using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

namespace {

void everyElement(bool construct) {
  VM* m = CPU;
  unsigned char* variable = placeBytes(4);
  if (!variable) return;
  m->arrayReg = load<FarPtr>(variable);
  if (m->arrayReg == 0) {
    if (construct) NERROR = ERR_INTERNAL;
    return;
  }
  MRARRAY* array = arrayAt(m->arrayReg);
  if (!array) {
    NERROR = ERR_BAD_POINTER;
    return;
  }
  if (array->initWord == 0 || array->count == 0) return;  // not an object array
  if (!ArrayInternals::makeData(*array)) {
    NERROR = array->error;
    return;
  }
  if (array->iterationCounter == 0) {
    array->iterationCounter = array->count;
    array->iterationSp = m->sp;
  }
  uint16_t index = construct ? uint16_t(array->count - array->iterationCounter)
                             : uint16_t(array->iterationCounter - 1);
  --array->iterationCounter;
  if (array->iterationSp > uint32_t(m->stackEnd - m->stackBase) || index >= array->count) {
    array->iterationCounter = 0;  // a damaged iteration state: start afresh next time
    NERROR = ERR_INTERNAL;
    return;
  }
  setSp(*m, uint16_t(array->iterationSp));

  FarPtr element =
      corekit::farAdd(array->data, int(uint32_t(uint16_t(array->elementSize)) * index));
  bool byPointer = array->elementType == DT_LONG;  // an array of object pointers
  unsigned char* first = corekit::farResolve(element, byPointer ? 4 : 2);
  if (!first) {
    array->iterationCounter = 0;
    NERROR = ERR_BAD_POINTER;
    return;
  }
  // Set pc back before the call, so that the method returns to this instruction.
  if (array->iterationCounter != 0) m->JUMPTO(uint16_t(m->pc - INSTRUCTION_SIZE));
  FarPtr object = element;
  if (byPointer)
    object = load<FarPtr>(first);
  else if (construct)
    store<uint16_t>(first, array->initWord);
  m->GOVIRT(object, construct ? 0 : 1);
}

}  // namespace

void opConstructAll() { everyElement(true); }
void opDestructAll() { everyElement(false); }

}  // namespace mirel::vm
