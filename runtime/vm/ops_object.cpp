// Class objects: virtual tables in the code, virtual calls, construction
// and destruction.
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;
using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

// The slot count of the virtual table at code address t and its slot word
// k, or false when t does not name a VTABLE instruction.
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

bool findMethod(const VM& m, FarPtr object, int slot, unsigned char*& word, uint16_t& procedure) {
  word = corekit::farResolve(object, 2);
  uint16_t t = word ? load<uint16_t>(word) : 0;
  uint16_t slots = 0;
  procedure = 0;
  return t != 0 && tableSlot(m, t, slot, slots, procedure) && slot < slots;
}

// A null or dead object has no methods; only its destructor may be missing.
static bool deadObject(const unsigned char* word) { return !word || load<uint16_t>(word) == 0; }

void opVtable() {
  VM* m = CPU;
  m->accSetNumber(double(uint16_t(m->pc - INSTRUCTION_SIZE)));
  m->JUMPTO(g_instruction.operandA);
}

void opCallVirt() {
  VM* m = CPU;
  int k = g_instruction.operandA;
  if (!stackHolds(*m, 4)) {
    NERROR = ERR_STACK_OVERFLOW;
    return;
  }
  unsigned char* word;
  uint16_t p;
  if (!findMethod(*m, load<FarPtr>(m->stackTop), k, word, p)) {
    if (k != 1 || !deadObject(word)) NERROR = ERR_UNDEFINED_OBJECT;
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
  unsigned char* word;
  uint16_t p;
  if (!findMethod(*this, object, slot, word, p)) {
    if (slot != 1 || !deadObject(word)) ERRCODE = ERR_UNDEFINED_OBJECT;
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
