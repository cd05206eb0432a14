// Array references and the array variables: ARRAY opens a reference in the
// array register, INDEX applies one subscript, addressing mode 26 reaches
// the element (and closes the reference); DIM creates an array, ERASE
// destroys it.
#include "runtime/values/mrarray.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;
using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

namespace {

// DIM takes as many dimensions as a declaration may have.
constexpr int MAX_DIMENSIONS = 60;

// A reference saved on the stack while an inner one is open: the MRARRAY,
// the subscripts applied so far and the linear index built so far.
struct SavedReference {
  unsigned char bytes[8];
};
static_assert(SLOT_SIZE[DT_DOUBLE] == sizeof(SavedReference));

bool pushReference(VM& m) {
  SavedReference r;
  store<FarPtr>(r.bytes, m.arrayReg);
  store<int16_t>(r.bytes + 4, m.dimCounter);
  store<int16_t>(r.bytes + 6, m.linearIndex);
  return m.DOPUSH(r.bytes, DT_DOUBLE);
}

bool popReference(VM& m) {
  SavedReference r;
  if (!m.DOPOP(r.bytes, DT_DOUBLE)) return false;
  m.arrayReg = load<FarPtr>(r.bytes);
  m.dimCounter = load<int16_t>(r.bytes + 4);
  m.linearIndex = load<int16_t>(r.bytes + 6);
  return true;
}

// Closes the current reference: when references remain open, the enclosing
// one comes back into the array register. The count never goes below 0, so
// an element reached twice through one reference does not unbalance it.
bool closeReference(VM& m, int16_t& error) {
  if (m.arrayNesting <= 0) return true;
  if (--m.arrayNesting == 0) return true;
  if (popReference(m)) return true;
  error = ERR_STACK_OVERFLOW;
  return false;
}

// Addressing mode 26: the current element of the array register (the
// operand stage has already refused a null register). The storage is made
// on first use; size is what remains of it from the element on.
bool elementAddress(VM& m, FarPtr& address, uint32_t& size, int16_t& error) {
  MRARRAY* array = arrayAt(m.arrayReg);
  bool ok = true;
  if (!array) {
    error = ERR_BAD_POINTER;
    ok = false;
  } else if (!ArrayInternals::makeData(*array)) {
    error = array->error;
    ok = false;
  } else {
    uint32_t offset = uint32_t(uint16_t(array->elementSize)) * uint16_t(m.linearIndex);
    address = corekit::farAdd(array->data, int(offset));
    size = offset < array->size ? array->size - offset : 0;
  }
  return closeReference(m, error) && ok;
}

const struct HookInstaller {
  HookInstaller() { g_elementAddress = elementAddress; }
} g_hookInstaller;

}  // namespace

void opArray() {
  VM* m = CPU;
  unsigned char* variable = placeBytes(4);
  if (!variable) return;
  if (m->arrayNesting++ > 0 && !pushReference(*m)) return;
  m->arrayReg = load<FarPtr>(variable);
  m->linearIndex = 0;
  m->dimCounter = 0;
}

void opIndex() {
  VM* m = CPU;
  const MRARRAY* array = arrayAt(m->arrayReg);
  if (!array) return;  // the element access reports it
  int16_t subscript = byNumericType(
      TOP, []<uint8_t T>() { return kernel::low16Of<T>(kernel::operandValue<T>(POPNDCHAR)); });
  short lower, upper;
  if (!array->GETBOUNDS(++m->dimCounter, lower, upper)) return;  // more subscripts than dimensions
  if (!kernel::subscriptInside(subscript, lower, upper)) {
    NERROR = ERR_BAD_INDEX;
    subscript = upper;
  }
  m->linearIndex = kernel::linearAfter(m->linearIndex, subscript, lower, upper);
}

void opDim() {
  VM* m = CPU;
  int16_t dims, elementSize;
  if (!m->DOPOP(&dims, DT_INTEGER) || !m->DOPOP(&elementSize, DT_INTEGER)) return;
  uint16_t classTable = m->accType == DT_STRING ? 0 : uint16_t(truncToInt16(m->acc.number));
  if (dims < 1 || dims > MAX_DIMENSIONS) {
    // Drop the bounds the count claims, so a trapped error leaves the stack as it was.
    uint32_t drop = dims > 0 ? 4u * uint32_t(dims) : 0;
    if (uint32_t(m->sp) + drop > uint32_t(m->stackEnd - m->stackBase)) {
      NERROR = ERR_STACK_OVERFLOW;
      return;
    }
    setSp(*m, uint16_t(m->sp + drop));
    NERROR = ERR_ILLEGAL_CALL;
    return;
  }
  // For each dimension, first to last: lower, then upper bound.
  int16_t bounds[2 * MAX_DIMENSIONS];
  for (int i = 0; i < 2 * dims; ++i)
    if (!m->DOPOP(&bounds[i], DT_INTEGER)) return;
  unsigned char* variable = placeBytes(4);
  if (!variable) return;
  FarPtr created = createArrayObject(dims, bounds, DATATYPE(TOP), elementSize, classTable);
  MRARRAY* array = arrayAt(created);
  if (!array) {
    NERROR = ERR_OUT_OF_MEMORY;
    return;
  }
  if (array->error) {
    NERROR = array->error;
    destroyArrayObject(created);
    return;
  }
  if (load<FarPtr>(variable) != 0) {
    destroyArrayObject(created);
    NERROR = ERR_ALREADY_DIMENSIONED;
    return;
  }
  store<FarPtr>(variable, created);
  // An array of a procedure's frame belongs to the machine's stack: when the
  // run stops inside the procedure, the machine releases it.
  if (variable >= m->stackBase && variable < m->stackEnd)
    corekit::farSetOwner(created, corekit::farSelector(m->stackFar));
}

void opErase() {
  VM* m = CPU;
  unsigned char* variable = placeBytes(4);
  if (!variable) return;
  // The variable is cleared first: whatever the object claims, nothing is
  // written after it is released. A variable that names no array object
  // is error 101.
  const FarPtr array = load<FarPtr>(variable);
  store<FarPtr>(variable, 0);
  m->arrayReg = 0;
  if (array != 0 && !destroyArrayObject(array)) NERROR = ERR_BAD_POINTER;
}

}  // namespace mirel::vm
