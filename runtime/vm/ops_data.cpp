// Loads, stores and moves between memory, the accumulator and the stack.
#include <cstring>

#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

extern "C" {

void LD_INT() { CPU->accSetNumber(kernel::operandValue<DT_INTEGER>(POPNDCHAR)); }
void LD_LNG() { CPU->accSetNumber(kernel::operandValue<DT_LONG>(POPNDCHAR)); }
void LD_DBL() { CPU->accSetNumber(kernel::operandValue<DT_DOUBLE>(POPNDCHAR)); }

void LD_STR() {
  VM* m = CPU;
  if (m->accType != DT_STRING) std::memset(m->acc.bytes, 0, 8);
  m->accType = DT_STRING;
  if (POPNDSTR != &m->acc.string) m->acc.string.COPY(*POPNDSTR);
}

void LD_FIX() {
  VM* m = CPU;
  int n = FIXLEN > 0 ? FIXLEN : 0;
  if (!operandBytes(uint32_t(n))) return;
  if (m->accType != DT_STRING) std::memset(m->acc.bytes, 0, 8);
  m->accType = DT_STRING;
  if (n == 0)
    m->acc.string.DELETE();
  else
    m->acc.string.COPY(POPNDFAR, short(n));
}

}  // extern "C"

namespace mirel::vm {

// LD and DATA name this handler in the opcode list; the dispatch tables hold
// the exported load handler of each type in its place.
void loadByType() {
  switch (TOP) {
    case DT_INTEGER:
      return LD_INT();
    case DT_LONG:
      return LD_LNG();
    case DT_DOUBLE:
      return LD_DBL();
    case DT_STRING:
      return LD_STR();
    case DT_FIXSTRING:
      return LD_FIX();
    default:
      NERROR = ERR_INTERNAL;
  }
}

void opStore() {
  VM* m = CPU;
  const double v = m->acc.number;
  const auto storeNumber = [v]<uint8_t T>() {
    if (kernel::storeInRange<T>(v)) {
      kernel::storeNumber<T>(POPNDCHAR, v);
    } else if (kernel::storeOverflows<T>(v)) {
      NERROR = ERR_OVERFLOW;
      kernel::storeNumber<T>(POPNDCHAR, kernel::overflowValue<T>());
    } else {
      kernel::storeNumber<T>(POPNDCHAR, 0.0);  // NaN
    }
  };
  switch (TOP) {
    case DT_INTEGER:
    case DT_LONG:
    case DT_DOUBLE:
      byNumericType(TOP, storeNumber);
      break;
    case DT_STRING:
      if (m->accType != DT_STRING) {
        NERROR = ERR_INTERNAL;
        return;
      }
      if (POPNDSTR != &m->acc.string) POPNDSTR->SET(m->acc.string);
      break;
    default: {  // DT_FIXSTRING
      if (m->accType != DT_STRING) {
        NERROR = ERR_INTERNAL;
        return;
      }
      int len = FIXLEN > 0 ? FIXLEN : 0;
      unsigned char* field = operandBytes(uint32_t(len));
      if (!field) return;
      std::memset(field, ' ', size_t(len));
      int n = m->acc.string.length();
      if (n < len) FIXLEN = int16_t(len = n);
      std::memcpy(field, m->acc.string.chars(), size_t(len));
      m->acc.string.DELETE();
      break;
    }
  }
}

// The value an operand cell of the current type points at.
static const void* operandSource() {
  switch (TOP) {
    case DT_INTEGER:
      return POPNDINT;
    case DT_LONG:
      return POPNDLNG;
    case DT_DOUBLE:
      return POPNDDBL;
    case DT_STRING:
      return POPNDSTR;
    default:
      return POPNDCHAR;
  }
}

void opPush() {
  const void* source = operandSource();
  if (TOP >= DT_FIXSTRING && !operandBytes(SLOT_SIZE[TOP])) return;
  CPU->DOPUSH(source, TOP);
}

void opPop() {
  VM* m = CPU;
  if (instructionMode() == AM_ACC) {
    // Into the accumulator: a string there is released first, the popped
    // value's kind becomes the accumulator's.
    m->accReleaseString();
    if (TOP == DT_STRING) std::memset(m->acc.bytes, 0, 8);
    if (m->DOPOP(&m->acc, TOP)) m->accType = TOP == DT_STRING ? DT_STRING : DT_DOUBLE;
    return;
  }
  if (POPNDFAR == 0 || POPNDSIZE < SLOT_SIZE[TOP]) {
    NERROR = ERR_INTERNAL;  // a pop needs a place
    return;
  }
  m->DOPOP(POPNDCHAR, TOP);
}

void opPushi() {
  int16_t v = byNumericType(
      TOP, []<uint8_t T>() { return kernel::low16Of<T>(kernel::operandValue<T>(POPNDCHAR)); });
  CPU->DOPUSH(&v, DT_INTEGER);
}

void opPushAddr() {
  if (POPNDFAR == 0) {
    NERROR = ERR_INTERNAL;
    return;
  }
  corekit::FarPtr address = POPNDFAR;
  CPU->DOPUSH(&address, DT_REFERENCE);
}

// PUSHSTRPTR and FREESTR are untyped: the operand stage checked only two
// bytes, so the string place is checked here.
void opPushStrPtr() {
  if (!operandBytes(sizeof(MRSTRING))) return;
  corekit::FarPtr address = POPNDSTR->farChars();
  CPU->DOPUSH(&address, DT_REFERENCE);
}

// Reserves n zeroed bytes on the stack.
static bool reserve(VM& m, uint16_t n) {
  if (reserveBytes(m, n)) return true;
  NERROR = ERR_STACK_OVERFLOW;
  return false;
}

// A procedure's locals stay for its statements; RESERVE's bytes are a
// temporary of the statement that reserves them.
void opLocals() {
  VM* m = CPU;
  if (reserve(*m, g_instruction.operandA)) m->statementSp = m->sp;
}
void opReserve() { reserve(*CPU, g_instruction.operandA); }

void opDrop() { setSp(*CPU, uint16_t(CPU->sp + g_instruction.operandA)); }

void opSetFixLen() { FIXLEN = *POPNDINT; }

void opFreeStr() {
  if (!operandBytes(sizeof(MRSTRING))) return;
  VM* m = CPU;
  if (m->accType == DT_STRING && POPNDSTR != &m->acc.string && POPNDSTR->text != 0 &&
      POPNDSTR->text == m->acc.string.text)
    m->acc.string.DELETE();
  POPNDSTR->DELETE();
}

void opLdimm() { CPU->accSetNumber(int16_t(g_instruction.operandA)); }

void opSetObj() {
  unsigned char* p = operandBytes(4);
  if (p) CPU->objectReg = load<corekit::FarPtr>(p);
}

void opNop() {}

}  // namespace mirel::vm
