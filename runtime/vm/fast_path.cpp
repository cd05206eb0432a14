// The run loop's fast path. Each case does what the operand stage and the
// handler would do for its instruction, and declines (stops before changing
// anything) wherever that could raise an error, so VM::STEP then runs the
// instruction and raises it. Every memory operand is resolved through its
// far block and checked against the block's bounds, as the operand stage
// does. The program counter and the accumulator live in locals during a run
// and go back to the machine when it ends.
#include "runtime/vm/fast_path.h"

#include "common/opcodes.h"
#include "runtime/values/mrarray.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;

namespace mirel::vm {

namespace {

constexpr uint8_t VALUE_SIZE[4] = {2, 4, 0, 8};

// The opcodes the run takes: a run whose first instruction is none of them
// returns at once, before resolving its blocks.
struct TakenTable {
  bool taken[256];
  constexpr TakenTable() : taken{} {
    for (uint8_t base : {OP_LD, OP_ST, OP_ADD, OP_SUB, OP_MUL, OP_MOD, OP_IDIV, OP_INDEX, OP_EQ,
                         OP_NE, OP_LE, OP_GE, OP_LT, OP_GT})
      for (uint8_t t : {DT_INTEGER, DT_LONG, DT_DOUBLE}) taken[base + t] = true;
    for (uint8_t op : {OP_LINE, OP_DROP, OP_JMP, OP_JF, OP_JT, OP_ARRAY}) taken[op] = true;
  }
};
constexpr TakenTable TAKEN;

// A far block resolved once for a run: the fast instructions neither
// allocate nor free far memory, so a block live at the start of a run stays
// live with the same bounds until its end.
struct Block {
  unsigned char* base = nullptr;
  uint32_t size = 0;  // 0 while not live: every access fails its check
  uint16_t offset = 0;

  explicit Block(FarPtr p) {
    const corekit::FarSegment& s = corekit::g_farSegments[p >> 16];
    if (s.base) {
      base = s.base;
      size = s.size;
    }
    offset = uint16_t(p);
  }
  // Native address of `bytes` bytes at offset `at` from the block's far
  // address (16-bit offset arithmetic, as farAdd), or null out of bounds.
  unsigned char* at(uint16_t delta, uint32_t bytes) const {
    const uint32_t off = uint16_t(offset + delta);
    return off + bytes <= size ? base + off : nullptr;
  }
};

// What the operands of a run address: the machine, its image and the blocks
// of the data area, the constants and the stack.
struct RunContext {
  const VM& m;
  const VMDATA& image;
  Block data, constants, stack;
  RunContext(const VM& vm, const VMDATA& img)
      : m(vm),
        image(img),
        data(img.zoneBase[AM_DATA]),
        constants(img.constants),
        stack(vm.stackFar) {}
};

// Native address of the memory operand of `mode` with `size` bytes in bounds,
// or null for a mode the fast path leaves to the operand stage or an operand
// out of bounds.
__attribute__((always_inline)) inline unsigned char* memoryOperand(const RunContext& c,
                                                                   uint8_t mode, uint16_t a,
                                                                   uint16_t b, uint32_t size) {
  switch (mode) {
    case AM_DATA:
      return c.data.at(uint16_t(a + b), size);
    case AM_CONST:
      return c.constants.at(uint16_t(a + b), size);
    case AM_FRAME:
      // stackFar | offset, as stackFarAt: the stack block starts at offset 0.
      if (c.stack.offset != 0) return nullptr;
      return c.stack.at(uint16_t(c.m.fp + a + b), size);
    case AM_STACK:
      if (c.stack.offset != 0) return nullptr;
      return c.stack.at(uint16_t(c.m.sp + a + b), size);
    case AM_ELEMENT: {
      // The current element of the array register, when its storage is made
      // and reaching it closes no more than the one open reference; the run
      // closes that reference when the instruction is done.
      if (c.m.arrayReg == 0 || c.m.arrayNesting > 1) return nullptr;
      const MRARRAY* array = arrayAt(c.m.arrayReg);
      if (!array || array->data == 0 || array->error != 0) return nullptr;
      const uint32_t offset = uint32_t(uint16_t(array->elementSize)) * uint16_t(c.m.linearIndex);
      const FarPtr element = corekit::farAdd(array->data, int(offset));
      return corekit::farResolve(corekit::farAdd(element, b), size);
    }
    case AM_BYREF: {
      // The far address in the parameter slot, then the operand there.
      if (c.stack.offset != 0) return nullptr;
      const unsigned char* slot = c.stack.at(uint16_t(c.m.pb + a), 4);
      if (!slot) return nullptr;
      const FarPtr stored = load<FarPtr>(slot);
      if (stored == 0) return nullptr;
      return corekit::farResolve(corekit::farAdd(stored, b), size);
    }
    default:
      if (mode <= AM_COMMON_LAST)
        return corekit::farResolve(corekit::farAdd(c.image.zoneBase[mode], a + b), size);
      return nullptr;
  }
}

// The value of a numeric operand of type T (0, 1 or 3) as the handlers read
// it, or false when the fast path leaves the operand to the operand stage.
template <uint8_t T>
__attribute__((always_inline)) inline bool operandValue(const RunContext& c,
                                                        const unsigned char* in, double& value) {
  const uint8_t mode = in[5] & MODE_MASK;
  const uint16_t a = load<uint16_t>(in), b = load<uint16_t>(in + 2);
  if (mode == AM_IMM || mode == AM_IMMCODE) {
    if constexpr (T == DT_INTEGER) {
      value = int16_t(a);
      return true;
    } else if constexpr (T == DT_LONG) {
      value = int32_t(uint32_t(a) | (uint32_t(b) << 16));
      return true;
    } else {
      return false;  // the plain step's DOUBLE immediate
    }
  }
  const unsigned char* p = memoryOperand(c, mode, a, b, VALUE_SIZE[T]);
  if (__builtin_expect(!p, 0)) return false;
  if constexpr (T == DT_INTEGER)
    value = load<int16_t>(p);
  else if constexpr (T == DT_LONG)
    value = load<int32_t>(p);
  else
    value = load<double>(p);
  return true;
}

// Untyped control instructions take an immediate or no operand; any other
// mode goes to the operand stage.
inline bool immediateMode(uint8_t mode) {
  return mode == AM_IMM || mode == AM_IMMCODE || mode == AM_NONE;
}

// ST of type T: the accumulator stored when it fits, as opStore does; false
// for an operand the fast path leaves alone or a value out of range.
template <uint8_t T>
inline bool storeValue(const RunContext& c, const unsigned char* in, double acc) {
  unsigned char* p = memoryOperand(c, in[5] & MODE_MASK, load<uint16_t>(in), load<uint16_t>(in + 2),
                                   VALUE_SIZE[T]);
  if (__builtin_expect(!p, 0)) return false;
  if constexpr (T == DT_INTEGER) {
    if (!(acc >= -32768.0 && acc <= 32767.0)) return false;
    store<int16_t>(p, int16_t(acc));  // in range: truncToInt16 is the plain cast
  } else if constexpr (T == DT_LONG) {
    if (!(acc >= -2147483647.0 && acc <= 2147483647.0)) return false;
    store<int32_t>(p, int32_t(acc));  // in range: truncToInt32 is the plain cast
  } else {
    store<double>(p, acc);
  }
  return true;
}

// MOD and \: both operands rounded to 32 bits as opMod and opIdiv do. A zero
// divisor raises its error and -1 (whose quotient may leave 32 bits) goes
// the plain way: false for both.
// roundToInt32, with the plain cast where the sum stays inside 32 bits.
inline int32_t rounded(double d) {
  const double r = d >= 0 ? d + 0.5 : d - 0.5;
  return r > -2147483648.0 && r < 2147483648.0 ? int32_t(r) : roundToInt32(d);
}

template <uint8_t T, bool REMAINDER>
inline bool integerDivision(double& acc, double value) {
  const int32_t a = rounded(acc);
  const int32_t b = T == DT_DOUBLE ? rounded(value) : int32_t(value);
  if (b == 0 || b == -1) return false;
  acc = double(REMAINDER ? a % b : a / b);
  return true;
}

// INDEX of type T: the subscript applied as opIndex does, when the array is
// there, has the dimension and the subscript lies inside its bounds; false
// (nothing changed) otherwise.
template <uint8_t T>
inline bool applySubscript(VM& m, double value) {
  const MRARRAY* array = arrayAt(m.arrayReg);
  if (!array) return false;
  int16_t subscript;
  if constexpr (T == DT_INTEGER)
    subscript = int16_t(value);
  else if constexpr (T == DT_LONG)
    subscript = int16_t(uint16_t(uint32_t(int32_t(value))));
  else
    subscript = truncToInt16(value);
  short lower, upper;
  if (!array->GETBOUNDS(short(m.dimCounter + 1), lower, upper)) return false;
  if (subscript < lower || subscript > upper) return false;
  ++m.dimCounter;
  m.linearIndex = int16_t(uint16_t(m.linearIndex * (upper - lower + 1) + (subscript - lower)));
  return true;
}

}  // namespace

bool fastPathAvailable() {
  const auto at = [](uint8_t op) { return op < 120 ? OPTABLE1[op] : OPTABLE2[op - 120]; };
  const struct {
    uint8_t base;
    OPHANDLER handler;
  } typed[] = {{OP_ST, opStore}, {OP_ADD, opAdd},   {OP_SUB, opSub},     {OP_MUL, opMul},
               {OP_MOD, opMod},  {OP_IDIV, opIdiv}, {OP_INDEX, opIndex}, {OP_EQ, opEq},
               {OP_NE, opNe},    {OP_LE, opLe},     {OP_GE, opGe},       {OP_LT, opLt},
               {OP_GT, opGt}};
  for (const auto& f : typed)
    for (uint8_t t : {DT_INTEGER, DT_LONG, DT_DOUBLE})
      if (at(uint8_t(f.base + t)) != f.handler) return false;
  return at(OP_LD + DT_INTEGER) == LD_INT && at(OP_LD + DT_LONG) == LD_LNG &&
         at(OP_LD + DT_DOUBLE) == LD_DBL && at(OP_LINE) == opLine && at(OP_JMP) == opJmp &&
         at(OP_JF) == opJf && at(OP_JT) == opJt && at(OP_DROP) == opDrop && at(OP_ARRAY) == opArray;
}

unsigned fastRun(VM& m, unsigned limit, uint8_t stopFlags) {
  if (m.codeBase == nullptr || m.image == nullptr) return 0;
  if (uint32_t(m.pc) + INSTRUCTION_SIZE > m.image->codeSize || !TAKEN.taken[m.codeBase[m.pc + 4]])
    return 0;
  const VMDATA& image = *m.image;
  const RunContext c(m, image);
  unsigned char* const code = m.codeBase;
  const uint32_t codeSize = image.codeSize;
  // A timer event is delivered between instructions once its flag is set.
  const bool timerWatch = m.timerEnabled != 0;
  const bool numberAcc = m.accType == DT_DOUBLE;
  uint16_t pc = m.pc;
  double acc = m.acc.number;
  uint8_t lastOpcode = 0;
  unsigned done = 0;
  while (done < limit) {
    if (uint32_t(pc) + INSTRUCTION_SIZE > codeSize) break;
    const unsigned char* in = code + pc;
    // The debugger looks at a flagged instruction before it runs.
    if (done != 0 && (in[5] & stopFlags)) break;
    if (timerWatch && __atomic_load_n(&m.timerPending, __ATOMIC_RELAXED)) break;
    const uint8_t opcode = in[4];
    const uint8_t mode = in[5] & MODE_MASK;
    uint16_t next = uint16_t(pc + INSTRUCTION_SIZE);
    double value;
// One case per type variant of a numeric family; OPERATION(T) is its body.
#define NUMERIC_CASES(BASE, OPERATION) \
  case BASE + DT_INTEGER:              \
    OPERATION(DT_INTEGER);             \
    break;                             \
  case BASE + DT_LONG:                 \
    OPERATION(DT_LONG);                \
    break;                             \
  case BASE + DT_DOUBLE:               \
    OPERATION(DT_DOUBLE);              \
    break;
#define VALUE(T) \
  if (!operandValue<T>(c, in, value)) goto stop
#define LOAD(T)              \
  if (!numberAcc) goto stop; \
  VALUE(T);                  \
  acc = value
#define STORE(T) \
  if (!storeValue<T>(c, in, acc)) goto stop
#define ADD(T) \
  VALUE(T);    \
  acc += value
#define SUB(T) \
  VALUE(T);    \
  acc -= value
#define MUL(T) \
  VALUE(T);    \
  acc *= value
#define MOD(T) \
  VALUE(T);    \
  if (!integerDivision<T, true>(acc, value)) goto stop
#define IDIV(T) \
  VALUE(T);     \
  if (!integerDivision<T, false>(acc, value)) goto stop
#define RELATION(R, T) \
  VALUE(T);            \
  acc = relationHolds(R, acc, value) ? TRUE_VALUE : FALSE_VALUE
#define INDEX(T)                                                                            \
  if (mode == AM_ELEMENT || !operandValue<T>(c, in, value) || !applySubscript<T>(m, value)) \
  goto stop
#define EQ(T) RELATION(0, T)
#define NE(T) RELATION(1, T)
#define LE(T) RELATION(2, T)
#define GE(T) RELATION(3, T)
#define LT(T) RELATION(4, T)
#define GT(T) RELATION(5, T)
    switch (opcode) {
      NUMERIC_CASES(OP_LD, LOAD)
      NUMERIC_CASES(OP_ST, STORE)
      NUMERIC_CASES(OP_ADD, ADD)
      NUMERIC_CASES(OP_SUB, SUB)
      NUMERIC_CASES(OP_MUL, MUL)
      NUMERIC_CASES(OP_MOD, MOD)
      NUMERIC_CASES(OP_IDIV, IDIV)
      NUMERIC_CASES(OP_INDEX, INDEX)
      NUMERIC_CASES(OP_EQ, EQ)
      NUMERIC_CASES(OP_NE, NE)
      NUMERIC_CASES(OP_LE, LE)
      NUMERIC_CASES(OP_GE, GE)
      NUMERIC_CASES(OP_LT, LT)
      NUMERIC_CASES(OP_GT, GT)
      case OP_LINE:
        if (!immediateMode(mode)) goto stop;
        m.image->currentLine = load<uint16_t>(in);
        break;
      case OP_DROP:
        if (!immediateMode(mode)) goto stop;
        // As the plain DROP: the slots given up lose their string marks.
        setSp(m, uint16_t(m.sp + load<uint16_t>(in)));
        break;
      case OP_ARRAY: {
        // Opens a reference when none is open; an inner one saves the outer
        // on the stack, which the plain step does.
        if (m.arrayNesting != 0 || mode == AM_ELEMENT) goto stop;
        const unsigned char* variable =
            memoryOperand(c, mode, load<uint16_t>(in), load<uint16_t>(in + 2), 4);
        if (!variable) goto stop;
        m.arrayNesting = 1;
        m.arrayReg = load<FarPtr>(variable);
        m.linearIndex = 0;
        m.dimCounter = 0;
        break;
      }
      case OP_JMP:
        if (!immediateMode(mode)) goto stop;
        next = load<uint16_t>(in);
        break;
      case OP_JF:
        if (!immediateMode(mode)) goto stop;
        if (acc == 0.0) next = load<uint16_t>(in);
        break;
      case OP_JT:
        if (!immediateMode(mode)) goto stop;
        if (acc != 0.0) next = load<uint16_t>(in);
        break;
      default:
        goto stop;
    }
#undef NUMERIC_CASES
#undef VALUE
#undef LOAD
#undef STORE
#undef ADD
#undef SUB
#undef MUL
#undef MOD
#undef IDIV
#undef RELATION
#undef INDEX
#undef EQ
#undef NE
#undef LE
#undef GE
#undef LT
#undef GT
    if (mode == AM_ELEMENT && m.arrayNesting > 0)
      --m.arrayNesting;  // the element closes its reference
    pc = next;
    lastOpcode = opcode;
    ++done;
  }
stop:
  m.pc = pc;
  m.ip = code + pc;
  m.acc.number = acc;
  if (done != 0) TOP = DATATYPE(operandType(lastOpcode));
  return done;
}

}  // namespace mirel::vm
