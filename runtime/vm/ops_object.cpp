// Class objects: virtual tables in the code, virtual calls, construction
// and destruction.
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;
using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

// The slot count of the virtual table at code address t and the address of
// its slot word k, or false when t does not name a VTABLE instruction.
static bool tableSlot(const VM& m, uint16_t t, int k, uint16_t& slots, uint16_t& procedure) {
  uint32_t codeSize = m.image->codeSize;
  if (uint32_t(t) + INSTRUCTION_SIZE > codeSize || m.codeBase[t + 4] != OP_VTABLE) return false;
  slots = load<uint16_t>(m.codeBase + t + 2);
  procedure = 0;
  if (k >= slots) return true;
  uint32_t at = uint32_t(t) + INSTRUCTION_SIZE + 2u * uint32_t(k);
  if (at + 2 > codeSize) return false;
  procedure = load<uint16_t>(m.codeBase + at);
  return true;
}

void opVtable() {
  VM* m = CPU;
  m->accSetNumber(double(uint16_t(m->pc - INSTRUCTION_SIZE)));
  m->JUMPTO(g_operandA);
}

void opCallVirt() {
  VM* m = CPU;
  int k = g_operandA;
  if (m->stackBase == nullptr || uint32_t(m->sp) + 4 > uint32_t(m->stackEnd - m->stackBase)) {
    NERROR = ERR_STACK_OVERFLOW;
    return;
  }
  FarPtr object = load<FarPtr>(m->stackTop);
  unsigned char* word = corekit::farResolve(object, 2);
  uint16_t t = word ? load<uint16_t>(word) : 0;
  if (t == 0) {
    if (k != 1) NERROR = ERR_UNDEFINED_OBJECT;
    return;
  }
  uint16_t slots, p;
  if (!tableSlot(*m, t, k, slots, p) || k >= slots) {
    NERROR = ERR_UNDEFINED_OBJECT;
    return;
  }
  if (k == 1) store<uint16_t>(word, 0);
  if (p == 0) {
    NERROR = ERR_UNDEFINED_OBJECT;
    return;
  }
  m->CALLTO(p);
}

static FarPtr pointerOperand() {
  unsigned char* p = operandBytes(4);
  return p ? load<FarPtr>(p) : 0;
}

void opConstruct() {
  if (POPNDFAR == 0) {
    NERROR = ERR_INTERNAL;
    return;
  }
  CPU->GOVIRT(POPNDFAR, 0);
}
void opDestruct() {
  if (POPNDFAR == 0) {
    NERROR = ERR_INTERNAL;
    return;
  }
  CPU->GOVIRT(POPNDFAR, 1);
}
void opConstructPtr() {
  FarPtr object = pointerOperand();
  if (!NERROR) CPU->GOVIRT(object, 0);
}
void opDestructPtr() {
  FarPtr object = pointerOperand();
  if (!NERROR) CPU->GOVIRT(object, 1);
}

}  // namespace mirel::vm

void VM::GOVIRT(FarPtr object, short slot) {
  unsigned char* word = corekit::farResolve(object, 2);
  uint16_t t = word ? load<uint16_t>(word) : 0;
  if (t == 0) {
    if (slot != 1) ERRCODE = ERR_UNDEFINED_OBJECT;
    return;
  }
  uint16_t slots, p;
  if (!tableSlot(*this, t, slot, slots, p) || slot >= slots) {
    ERRCODE = ERR_UNDEFINED_OBJECT;
    return;
  }
  if (p == 0) {
    if (slot != 1) ERRCODE = ERR_UNDEFINED_OBJECT;
    return;
  }
  if (!DOPUSH(&object, DT_POINTER)) return;
  if (slot == 1) store<uint16_t>(word, 0);
  CALLTO(p);
}
