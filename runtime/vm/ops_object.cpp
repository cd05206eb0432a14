// Class objects: virtual tables in the code, virtual calls, construction
// and destruction.
#include "common/opcodes.h"
#include "runtime/values/mrarray.h"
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

namespace {

// One destructor run to its return on a machine reset to an empty stack;
// an object that is dead (or has no destructor) costs nothing.
short finishObject(VM& m, VMDATA* data, FarPtr object) {
  unsigned char* word = corekit::farResolve(object, 2);
  if (!word || load<uint16_t>(word) == 0) return 0;
  m.releaseStackStrings(data->stackSize);
  m.setImage(data);
  m.sp = m.fp = m.statementSp = data->stackSize;
  m.stackTop = m.stackBase + m.sp;
  m.pb = 0;
  m.pc = 0;
  m.ip = m.codeBase;
  m.arrayNesting = m.frameArrayCount = 0;
  m.arrayReg = m.objectReg = 0;
  m.inHandler = 0;
  m.running = 1;
  m.eventReturnSp = 0;
  ERRCODE = 0;
  m.GOVIRT(object, 1);
  if (ERRCODE) {
    short code = ERRCODE;
    ERRCODE = 0;
    return code;
  }
  if (m.pc == 0) return 0;  // nothing was called
  short code = m.RUN();
  return code == ERR_STOP ? 0 : code;
}

}  // namespace

short VM::FINISHOBJECTS(VMDATA* data, FarPtr base, const CleanupEntry* list) {
  if (!data || !list || !stackBase) return 0;
  STOPTIMER();
  timerEnabled = timerPending = 0;
  data->errorHandler = 0;
  int count = 0;
  while (list[count].kind != CLEAN_END) ++count;
  for (int i = count - 1; i >= 0; --i) {
    FarPtr slot = corekit::farAdd(base, list[i].offset);
    short code = 0;
    switch (list[i].kind) {
      case CLEAN_OBJECT:
        code = finishObject(*this, data, slot);
        break;
      case CLEAN_OBJECTPTR: {
        unsigned char* p = corekit::farResolve(slot, 4);
        FarPtr object = p ? load<FarPtr>(p) : 0;
        if (object) code = finishObject(*this, data, object);
        break;
      }
      case CLEAN_ARRAY: {
        unsigned char* p = corekit::farResolve(slot, 4);
        MRARRAY* array = p ? arrayAt(load<FarPtr>(p)) : nullptr;
        if (!array || !array->data || array->elementSize <= 0) break;
        // Elements of a class hold its table in their first word; an array
        // of pointers (4-byte elements without one) holds the objects'
        // addresses, and only those that are a live record count.
        bool pointers =
            array->initWord == 0 && array->elementType == DT_LONG && array->elementSize == 4;
        if (array->initWord == 0 && !pointers) break;
        for (int k = int(array->count) - 1; k >= 0 && code == 0; --k) {
          FarPtr element = corekit::farAdd(array->data, k * array->elementSize);
          if (pointers) {
            unsigned char* held = corekit::farResolve(element, 4);
            element = held ? load<FarPtr>(held) : 0;
            if (corekit::farKindAt(element) != corekit::FAR_KIND_RECORD) element = 0;
          }
          if (element) code = finishObject(*this, data, element);
        }
        break;
      }
      default:
        break;
    }
    if (code != 0) return code;
  }
  return 0;
}
