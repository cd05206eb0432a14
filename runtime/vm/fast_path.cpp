// The run loop's fast path.
//
// Each instruction of an image is decoded once, when it is first reached,
// into a `Decoded` entry: its handler, its operand class and what can be
// resolved of the operand ahead of time. An operand in the data area or the
// constants has its bounds proven when it is decoded, so the handler reads
// it through a native pointer; operands in the stack, behind a reference or
// in an array element are resolved and checked every time, as the operand
// stage does. The entry keeps the six bytes it was decoded from. The code
// is watched far memory: the debugger's breakpoints, a program's writes
// through far pointers and the host's turns (a new run, a stop) count as
// touches, and when the count has moved since the form was last looked at
// (checked at the start of a run, after every plain step, pump and write
// through a far pointer) every entry is compared with the code, and a change
// anywhere sends them all to be decoded again. So the form never disagrees
// with the code, and the dispatch itself compares nothing.
//
// A handler does what the operand stage and the opcode's handler would do
// and declines (before changing anything) wherever that could raise an
// error; the plain step then runs the instruction and raises it. The
// program counter and the accumulator live in locals during a run and go
// back to the machine when it ends or a plain step runs.
#include "runtime/vm/fast_path.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/opcodes.h"
#include "platform/application.h"
#include "runtime/values/mrarray.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;

namespace mirel::vm {

namespace {

using kernel::VALUE_SIZE;

// A far block resolved for a run: base and bounds of its segment.
struct Block {
  unsigned char* base = nullptr;
  uint32_t size = 0;  // 0 while not live: every access fails its check
  uint16_t offset = 0;

  Block() = default;
  explicit Block(FarPtr p) {
    const corekit::FarSegment& s = corekit::g_farSegments[p >> 16];
    if (s.base) {
      base = s.base;
      size = s.size;
    }
    offset = uint16_t(p);
  }
  bool operator==(const Block&) const = default;
  // Still the block of far address p, as it was when resolved.
  __attribute__((always_inline)) bool standsFor(FarPtr p) const {
    const corekit::FarSegment& s = corekit::g_farSegments[p >> 16];
    return s.base == base && (base == nullptr || s.size == size) && uint16_t(p) == offset;
  }
  // Native address of `bytes` bytes at offset `at` from the block's far
  // address (16-bit offset arithmetic, as farAdd), or null out of bounds.
  __attribute__((always_inline)) unsigned char* at(uint16_t delta, uint32_t bytes) const {
    const uint32_t off = uint16_t(offset + delta);
    return off + bytes <= size ? base + off : nullptr;
  }
};

// How a handler reaches its operand.
enum OperandClass : uint8_t {
  K_PTR,      // data area, constants or immediate: a native pointer proven in bounds
  K_FRAME,    // the frame: fp + offset, checked against the stack
  K_STACK,    // the stack: sp + offset, checked against the stack
  K_BYREF,    // the far address in a parameter slot, then the operand there
  K_COMMON,   // a COMMON zone, resolved through its far address
  K_ELEMENT,  // the current element of the array register
  K_ACC,      // the accumulator
  K_ACCPOP,   // the accumulator, with the left operand popped into it
  K_CLASSES
};

// The typed instruction families the fast path executes, X(NAME) for the
// family of OP_NAME: the family numbers, their opcode bases, the handlers'
// labels and their cases are all made from this one list.
// clang-format off
#define FAST_FAMILIES(X)                                       \
  X(LD) X(ADD) X(SUB) X(MUL) X(DIV) X(MOD) X(IDIV)             \
  X(EQ) X(NE) X(LE) X(GE) X(LT) X(GT) X(INDEX) X(PUSH) X(ST)
// clang-format on
#define FAMILY_NUMBER(F) F_##F,
#define FAMILY_BASE_OPCODE(F) OP_##F,
enum Family : uint8_t { FAST_FAMILIES(FAMILY_NUMBER) F_FAMILIES };
constexpr uint8_t FAMILY_BASE[F_FAMILIES] = {FAST_FAMILIES(FAMILY_BASE_OPCODE)};
#undef FAMILY_NUMBER
#undef FAMILY_BASE_OPCODE
constexpr bool isRelation(uint8_t f) { return f >= F_EQ && f <= F_GT; }
// The relations run as relation F - F_EQ: their families are consecutive, in
// the order of their opcodes.
static_assert(F_NE == F_EQ + 1 && F_LE == F_EQ + 2 && F_GE == F_EQ + 3 && F_LT == F_EQ + 4 &&
              F_GT == F_EQ + 5);
static_assert(caseRelationOf(FAMILY_BASE[F_GT]) == F_GT - F_EQ &&
              caseRelationOf(FAMILY_BASE[F_LE]) == F_LE - F_EQ);

// Which operand classes a family takes; every other combination is left to
// the plain step.
constexpr bool takes(uint8_t f, uint8_t k) {
  switch (k) {
    case K_ACC:
      return f != F_ST;
    case K_ACCPOP:
      return f != F_LD && f != F_ST && f != F_PUSH && f != F_INDEX;
    case K_ELEMENT:
      return f != F_INDEX;
    default:
      return true;
  }
}

// The numeric types of the families, in handler order.
constexpr uint8_t TYPES[3] = {DT_INTEGER, DT_LONG, DT_DOUBLE};
constexpr int typeIndex(uint8_t t) { return t == DT_INTEGER ? 0 : t == DT_LONG ? 1 : 2; }

// Handlers of the decoded form, X(NAME, label, OPCODE): the handler H_NAME
// runs at the label `label` in the loop and stands in for the stock handlers
// of the family of OPCODE (OP_NOP: of none). The typed families follow them,
// one handler per family, type and operand class.
#define FAST_HANDLERS(X)                                                      \
  X(REDECODE, redecode, OP_NOP) /* not decoded yet, or from other bytes */    \
  X(SLOW, slow, OP_NOP)         /* the plain step runs it */                  \
  X(BREAKPOINT, breakpoint, OP_NOP)                                           \
  X(LINE, line, OP_LINE)                                                      \
  X(JMP, jmp, OP_JMP)                                                         \
  X(JF, jf, OP_JF)                                                            \
  X(JT, jt, OP_JT)                                                            \
  X(DROP, drop, OP_DROP)                                                      \
  X(ARRAY, array, OP_ARRAY)                                                   \
  X(ARRAY_PTR, array_ptr, OP_ARRAY) /* ARRAY of a data-area variable */       \
  X(CALL, call, OP_CALL)                                                      \
  X(RET, ret, OP_RET)                                                         \
  X(LOCALS, locals, OP_LOCALS)                                                \
  X(RESERVE, reserve, OP_RESERVE)                                             \
  X(PUSHADDR_PTR, pushaddr_ptr, OP_PUSHADDR)                                  \
  X(PUSHADDR_FRAME, pushaddr_frame, OP_PUSHADDR)                              \
  X(PUSHADDR_STACK, pushaddr_stack, OP_PUSHADDR)                              \
  X(PUSHADDR_BYREF, pushaddr_byref, OP_PUSHADDR)                              \
  X(LD_STR, ld_str_ptr, OP_LD) /* then FRAME, STACK, BYREF */                 \
  X(LD_STR_FRAME, ld_str_frame, OP_LD)                                        \
  X(LD_STR_STACK, ld_str_stack, OP_LD)                                        \
  X(LD_STR_BYREF, ld_str_byref, OP_LD)                                        \
  X(ST_STR, st_str_ptr, OP_ST) /* the same */                                 \
  X(ST_STR_FRAME, st_str_frame, OP_ST)                                        \
  X(ST_STR_STACK, st_str_stack, OP_ST)                                        \
  X(ST_STR_BYREF, st_str_byref, OP_ST)                                        \
  X(PUSH_STR_ACC, push_str_acc, OP_PUSH)                                      \
  X(CONCAT_STR_ACCPOP, concat_str_accpop, OP_CONCAT)                          \
  X(CONCAT_STR, concat_str_ptr, OP_CONCAT) /* then FRAME, STACK, BYREF */     \
  X(CONCAT_STR_FRAME, concat_str_frame, OP_CONCAT)                            \
  X(CONCAT_STR_STACK, concat_str_stack, OP_CONCAT)                            \
  X(CONCAT_STR_BYREF, concat_str_byref, OP_CONCAT)                            \
  X(CHR_ACC, chr_acc, OP_CHR)                                                 \
  X(ASC_ACC, asc_acc, OP_ASC)                                                 \
  X(CALL_LINK, call_link, OP_CALL)                                            \
  X(NOT_ACC, not_acc, OP_NOT)                                                 \
  X(PUSHSTRPTR, pushstrptr_ptr, OP_PUSHSTRPTR) /* then FRAME, STACK, BYREF */ \
  X(PUSHSTRPTR_FRAME, pushstrptr_frame, OP_PUSHSTRPTR)                        \
  X(PUSHSTRPTR_STACK, pushstrptr_stack, OP_PUSHSTRPTR)                        \
  X(PUSHSTRPTR_BYREF, pushstrptr_byref, OP_PUSHSTRPTR)                        \
  X(FREESTR, freestr_ptr, OP_FREESTR) /* the same */                          \
  X(FREESTR_FRAME, freestr_frame, OP_FREESTR)                                 \
  X(FREESTR_STACK, freestr_stack, OP_FREESTR)                                 \
  X(FREESTR_BYREF, freestr_byref, OP_FREESTR)
#define HANDLER_NUMBER(name, label, opcode) H_##name,
enum Handler : uint16_t { FAST_HANDLERS(HANDLER_NUMBER) H_FIRST_TYPED };
#undef HANDLER_NUMBER
static_assert(H_LD_STR_FRAME == H_LD_STR + 1 && H_LD_STR_BYREF == H_LD_STR + 3 &&
              H_ST_STR_FRAME == H_ST_STR + 1 && H_ST_STR_BYREF == H_ST_STR + 3 &&
              H_PUSHSTRPTR_BYREF == H_PUSHSTRPTR + 3 && H_FREESTR_BYREF == H_FREESTR + 3 &&
              H_CONCAT_STR_BYREF == H_CONCAT_STR + 3);
constexpr uint16_t typedHandler(uint8_t f, uint8_t t, uint8_t k) {
  return uint16_t(H_FIRST_TYPED + (f * 3 + typeIndex(t)) * K_CLASSES + k);
}
constexpr unsigned H_FIRST_FUSED = H_FIRST_TYPED + F_FAMILIES * 3 * K_CLASSES;
// Fused statements in the decoded form, one handler per shape and types:
// X = Y + Z and X = Y - Z (LD.T of a data-area variable, ADD.U or SUB.U of a
// proven operand, ST.T into a data-area variable), as one.
enum FusedOperation : uint8_t { FUSED_ADD, FUSED_SUB, FUSED_OPERATIONS };
constexpr uint16_t fusedHandler(uint8_t t, uint8_t u, uint8_t operation) {
  return uint16_t(H_FIRST_FUSED + (typeIndex(t) * 3 + typeIndex(u)) * FUSED_OPERATIONS + operation);
}
constexpr unsigned HANDLER_COUNT = H_FIRST_FUSED + 3 * 3 * FUSED_OPERATIONS;

// One decoded instruction.
struct Decoded {
  const unsigned char* at;        // the instruction in the code (a tail entry: its own imm)
  const unsigned char* operand;   // K_PTR: native address of the operand, in bounds
  unsigned char imm[8];           // an immediate operand's bytes; PUSHADDR: the far address
  uint64_t raw;                   // the six bytes it was decoded from, little-endian
  const unsigned char* operand2;  // fused: the second instruction's operand
  unsigned char* operand3;        // fused: the third instruction's operand
  uint16_t handler;
  uint16_t single;  // fused: the handler of the first instruction alone
  uint16_t arg;     // offset of a stack operand, jump target, byte count
  uint8_t type;     // TOP after the instruction
  uint8_t minimum;  // PUSHADDR: bytes the operand must have
};

// The decoded form of one image, and the blocks its proven operands lie in
// as they were when it was decoded.
struct DecodedCode {
  const VMDATA* image = nullptr;
  FarPtr code = 0;
  const unsigned char* codeBase = nullptr;
  uint32_t codeSize = 0;
  Block data, constants;
  uint32_t count = 0;
  Decoded* entries = nullptr;
  uint64_t touches = 0;  // farWatchedTouches when the entries were last looked at
};

}  // namespace

// The decoded forms of the last images a machine ran (calls between modules
// switch between them).
struct DecodedCodeSet {
  static constexpr unsigned SLOTS = 4;
  DecodedCode slots[SLOTS];
  unsigned next = 0;
  DecodedCode* last = nullptr;  // the one used last
  FastPathCounts counts;
};

namespace {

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

// Entry i stands for the instruction at code address 6 i, still to decode.
// Where the eight bytes that are compared would leave the code (the last
// instruction, and the end of the code), the entry is the plain step's for
// good and compares its own zeroed bytes.
void resetEntries(DecodedCode& d) {
  std::memset(static_cast<void*>(d.entries), 0, d.count * sizeof(Decoded));
  for (uint32_t i = 0; i < d.count; ++i) {
    Decoded& e = d.entries[i];
    if (INSTRUCTION_SIZE * i + sizeof(uint64_t) <= d.codeSize) {
      e.at = d.codeBase + INSTRUCTION_SIZE * i;
    } else {
      e.at = e.imm;
      e.handler = H_SLOW;
    }
  }
}

// The decoded form of the machine's image: found, or made with every entry
// still to decode. Entries whose operands were proven in blocks that have
// changed since are decoded again. Null when memory is short.
DecodedCode* decodedFor(VM& m, const RunContext& c) {
  if (m.decodedCode == nullptr) {
    void* set = std::calloc(1, sizeof(DecodedCodeSet));
    if (!set) return nullptr;
    m.decodedCode = new (set) DecodedCodeSet();
  }
  DecodedCodeSet& set = *m.decodedCode;
  const VMDATA& image = *m.image;
  const auto fits = [&](const DecodedCode& d) {
    return d.entries && d.image == &image && d.code == image.code && d.codeBase == m.codeBase &&
           d.codeSize == image.codeSize;
  };
  DecodedCode* found = set.last && fits(*set.last) ? set.last : nullptr;
  for (DecodedCode& d : set.slots)
    if (!found && fits(d)) found = &d;
  if (found) {
    if (!(found->data == c.data && found->constants == c.constants)) {
      found->data = c.data;
      found->constants = c.constants;
      resetEntries(*found);
    }
    return set.last = found;
  }
  DecodedCode& d = set.slots[set.next++ % DecodedCodeSet::SLOTS];
  set.last = nullptr;
  std::free(d.entries);
  d = DecodedCode{};
  const uint32_t count = image.codeSize / INSTRUCTION_SIZE + 1;
  d.entries = static_cast<Decoded*>(std::calloc(count, sizeof(Decoded)));
  if (!d.entries) return nullptr;
  d.image = &image;
  d.code = image.code;
  d.codeBase = m.codeBase;
  d.codeSize = image.codeSize;
  d.data = c.data;
  d.constants = c.constants;
  d.count = count;
  d.touches = corekit::farWatchedTouches();
  resetEntries(d);
  return set.last = &d;
}

// The far address a by-reference parameter's slot holds (at pb + a in the
// stack), plus b; 0 when the slot lies outside the stack or is null.
__attribute__((always_inline)) inline FarPtr referencedFar(const unsigned char* stackBase,
                                                           uint32_t stackSize, uint16_t pb,
                                                           uint16_t a, uint16_t b) {
  const uint32_t off = uint16_t(pb + a);
  if (off + 4 > stackSize) return 0;
  const FarPtr stored = load<FarPtr>(stackBase + off);
  return stored == 0 ? 0 : corekit::farAdd(stored, b);
}

// Native address of `size` bytes of element `linear` of an array whose
// storage is made, at displacement b, as addressing mode 26 reaches it.
__attribute__((always_inline)) inline unsigned char* elementPlace(const MRARRAY& array,
                                                                  int16_t linear, uint16_t b,
                                                                  uint32_t size) {
  const uint32_t offset = uint32_t(uint16_t(array.elementSize)) * uint16_t(linear);
  const FarPtr element = corekit::farAdd(array.data, int(offset));
  return corekit::farResolve(corekit::farAdd(element, b), size);
}

// Native address of the memory operand of `mode` (a mode an untyped
// instruction's handler takes: not the array element) with `size` bytes in
// bounds, or null for a mode the fast path leaves to the operand stage or an
// operand out of bounds.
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
    case AM_BYREF: {
      if (c.stack.offset != 0) return nullptr;
      const FarPtr place = referencedFar(c.stack.base, c.stack.size, c.m.pb, a, b);
      return place ? corekit::farResolve(place, size) : nullptr;
    }
    default:
      if (mode <= AM_COMMON_LAST)
        return corekit::farResolve(corekit::farAdd(c.image.zoneBase[mode], a + b), size);
      return nullptr;
  }
}

// Native address of `size` bytes of a data-area (mode 0) or constant
// operand, proven in bounds now, or null.
inline const unsigned char* provenPlace(const RunContext& c, uint8_t mode, uint16_t a, uint16_t b,
                                        uint32_t size) {
  return (mode == AM_DATA ? c.data : c.constants).at(uint16_t(a + b), size);
}

// Untyped control instructions take an immediate or no operand; any other
// mode goes to the operand stage.
inline bool immediateMode(uint8_t mode) {
  return mode == AM_IMM || mode == AM_IMMCODE || mode == AM_NONE;
}

// The handler (of the four from `first`: PTR, FRAME, STACK, BYREF) and
// operand of an instruction on a string variable in `mode`, or H_SLOW.
uint16_t stringPlace(const RunContext& c, Decoded& e, uint16_t first, uint8_t mode, uint16_t a,
                     uint16_t b) {
  // Only reads take a constant (a store would write into the block that
  // holds the code).
  const bool reads = first == H_LD_STR || first == H_CONCAT_STR || first == H_PUSHSTRPTR;
  switch (mode) {
    case AM_CONST:
      if (!reads) return H_SLOW;
      [[fallthrough]];
    case AM_DATA:
      e.operand = provenPlace(c, mode, a, b, sizeof(MRSTRING));
      return e.operand ? first : uint16_t(H_SLOW);
    case AM_FRAME:
      e.arg = uint16_t(a + b);
      return uint16_t(first + 1);
    case AM_STACK:
      e.arg = uint16_t(a + b);
      return uint16_t(first + 2);
    case AM_BYREF:
      return uint16_t(first + 3);
    default:
      return H_SLOW;
  }
}

// The handler and operand of the typed instruction `opcode` with `mode`, or
// H_SLOW.
uint16_t decodeTyped(const RunContext& c, Decoded& e, uint8_t opcode, uint8_t mode, uint16_t a,
                     uint16_t b) {
  const uint8_t t = operandType(opcode);
  if (opcode - t == OP_PUSHADDR) {
    if (t == DT_SINGLE) return H_SLOW;  // no such variant
    e.minimum = MIN_OPERAND_SIZE[t];
    if (mode == AM_DATA || mode == AM_CONST) {
      const FarPtr base = mode == AM_DATA ? c.image.zoneBase[AM_DATA] : c.image.constants;
      if (!provenPlace(c, mode, a, b, e.minimum)) return H_SLOW;
      store<FarPtr>(e.imm, corekit::farAdd(base, a + b));
      return H_PUSHADDR_PTR;
    }
    e.arg = uint16_t(a + b);
    if (mode == AM_FRAME) return H_PUSHADDR_FRAME;
    if (mode == AM_STACK) return H_PUSHADDR_STACK;
    if (mode == AM_BYREF) return H_PUSHADDR_BYREF;
    return H_SLOW;
  }
  if (t == DT_STRING) {
    // Strings: loads and stores of a string variable, the accumulator pushed,
    // and the concatenation with a popped left operand.
    if (opcode == OP_PUSH + DT_STRING) return mode == AM_ACC ? H_PUSH_STR_ACC : H_SLOW;
    if (opcode == OP_CONCAT + DT_STRING)
      return mode == AM_ACCPOP ? uint16_t(H_CONCAT_STR_ACCPOP)
                               : stringPlace(c, e, H_CONCAT_STR, mode, a, b);
    uint16_t first;
    if (opcode == OP_LD + DT_STRING)
      first = H_LD_STR;
    else if (opcode == OP_ST + DT_STRING)
      first = H_ST_STR;
    else
      return H_SLOW;
    return stringPlace(c, e, first, mode, a, b);
  }
  if (t != DT_INTEGER && t != DT_LONG && t != DT_DOUBLE) return H_SLOW;
  uint8_t f = 0;
  while (f < F_FAMILIES && FAMILY_BASE[f] + t != opcode) ++f;
  if (f == F_FAMILIES) return H_SLOW;
  uint8_t k;
  switch (mode) {
    case AM_CONST:
      // The constants share their block with the code: a store there is the
      // plain step's, whose write into the code is counted.
      if (f == F_ST) return H_SLOW;
      [[fallthrough]];
    case AM_DATA:
      e.operand = provenPlace(c, mode, a, b, VALUE_SIZE[t]);
      if (!e.operand) return H_SLOW;
      k = K_PTR;
      break;
    case AM_IMM:
    case AM_IMMCODE:
      // A DOUBLE immediate and a store into an immediate are the plain step's.
      if (t == DT_DOUBLE || f == F_ST) return H_SLOW;
      if (t == DT_INTEGER)
        store<int16_t>(e.imm, int16_t(a));
      else
        store<uint32_t>(e.imm, uint32_t(a) | (uint32_t(b) << 16));
      e.operand = e.imm;
      k = K_PTR;
      break;
    case AM_FRAME:
      e.arg = uint16_t(a + b);
      k = K_FRAME;
      break;
    case AM_STACK:
      e.arg = uint16_t(a + b);
      k = K_STACK;
      break;
    case AM_BYREF:
      k = K_BYREF;
      break;
    case AM_ELEMENT:
      k = K_ELEMENT;
      break;
    case AM_ACC:
      k = K_ACC;
      break;
    case AM_ACCPOP:
      k = K_ACCPOP;
      break;
    default:
      if (mode > AM_COMMON_LAST) return H_SLOW;
      k = K_COMMON;
      break;
  }
  return takes(f, k) ? typedHandler(f, t, k) : uint16_t(H_SLOW);
}

// Decodes the instruction at `in` into `e`.
__attribute__((noinline)) void decode(const RunContext& c, Decoded& e) {
  const unsigned char* in = e.at;
  const Instruction i = decodeInstruction(in);
  const uint8_t mode = i.modeByte & MODE_MASK;
  e = Decoded{};
  e.at = in;
  e.raw = load<uint32_t>(in) | uint64_t(load<uint16_t>(in + 4)) << 32;
  e.type = operandType(i.opcode);
  e.arg = i.operandA;
  uint16_t handler = H_SLOW;
  if (i.modeByte & BREAK_FLAG) {
    handler = H_BREAKPOINT;
  } else if (i.opcode < FIRST_UNTYPED_OPCODE) {
    handler = decodeTyped(c, e, i.opcode, mode, i.operandA, i.operandB);
  } else if (immediateMode(mode)) {
    switch (i.opcode) {
      case OP_LINE:
        handler = H_LINE;
        break;
      case OP_JMP:
        handler = H_JMP;
        break;
      case OP_JF:
        handler = H_JF;
        break;
      case OP_JT:
        handler = H_JT;
        break;
      case OP_DROP:
        handler = H_DROP;
        break;
      case OP_CALL:
        handler = (i.operandA & 1) == 0 ? H_CALL : H_CALL_LINK;
        break;
      case OP_RET:
        handler = H_RET;
        break;
      case OP_LOCALS:
        handler = H_LOCALS;
        break;
      case OP_RESERVE:
        handler = H_RESERVE;
        break;
      default:
        break;
    }
  } else if (i.opcode == OP_ARRAY && mode == AM_DATA) {
    e.operand = provenPlace(c, AM_DATA, i.operandA, i.operandB, 4);
    handler = e.operand ? H_ARRAY_PTR : H_SLOW;
  } else if (i.opcode == OP_ARRAY && mode != AM_ELEMENT) {
    handler = H_ARRAY;
  } else if (i.opcode == OP_CHR && mode == AM_ACC) {
    handler = H_CHR_ACC;
  } else if (i.opcode == OP_ASC && mode == AM_ACC) {
    handler = H_ASC_ACC;
  } else if (i.opcode == OP_NOT && mode == AM_ACC) {
    handler = H_NOT_ACC;
  } else if (i.opcode == OP_PUSHSTRPTR || i.opcode == OP_FREESTR) {
    // The operand stage asks the place for the bytes of the opcode's TOP
    // (type 0 here: fewer than a string has).
    static_assert(MIN_OPERAND_SIZE[operandType(OP_PUSHSTRPTR)] <= sizeof(MRSTRING) &&
                  MIN_OPERAND_SIZE[operandType(OP_FREESTR)] <= sizeof(MRSTRING));
    handler = stringPlace(c, e, i.opcode == OP_PUSHSTRPTR ? H_PUSHSTRPTR : H_FREESTR, mode,
                          i.operandA, i.operandB);
  }
  e.handler = handler;
}

// Entry e (decoded) and the two after it as one fused statement, when they
// have its shape: the two are decoded too, so that a change of their code
// is seen when the entries are compared with it.
void fuse(const RunContext& c, DecodedCode& code, Decoded& e) {
  const uint32_t index = uint32_t(&e - code.entries);
  if (index + 2 >= code.count) return;
  uint8_t t = 0;
  while (t < 4 && e.handler != typedHandler(F_LD, t, K_PTR)) t += t == DT_LONG ? 2 : 1;
  // LD of a data-area variable (mode 0): its own imm stays unused.
  if (t > DT_DOUBLE || (uint8_t(e.raw >> 40) & MODE_MASK) != AM_DATA) return;
  Decoded* next[2] = {&e + 1, &e + 2};
  for (Decoded* n : next) {
    if (n->at == n->imm) return;  // the plain step's for good
    if (n->handler == H_REDECODE) decode(c, *n);
  }
  uint8_t u = 0, operation = 0;
  bool found = false;
  for (uint8_t type : TYPES)
    for (uint8_t o = 0; o < FUSED_OPERATIONS; ++o)
      if (next[0]->handler == typedHandler(o == FUSED_ADD ? F_ADD : F_SUB, type, K_PTR)) {
        u = type;
        operation = o;
        found = true;
      }
  if (!found || next[1]->handler != typedHandler(F_ST, t, K_PTR)) return;
  e.single = e.handler;
  e.operand2 = next[0]->operand;
  e.operand3 = const_cast<unsigned char*>(next[1]->operand);
  e.handler = fusedHandler(t, u, operation);
}

// The instruction fields of an entry, from the bytes it was decoded from.
inline uint16_t operandA(const Decoded* d) { return uint16_t(d->raw); }
inline uint16_t operandB(const Decoded* d) { return uint16_t(d->raw >> 16); }
inline uint8_t modeOf(const Decoded* d) { return uint8_t(d->raw >> 40) & MODE_MASK; }

// The machine state a run keeps in locals, and what its handlers need.
struct Run {
  VM& m;
  VMDATA& image;
  double acc;                // the accumulator while it holds a number (numberAcc)
  bool numberAcc;            // else it holds a string, which lives in the machine
  unsigned char* stackBase;  // the stack block when its far address has offset 0
  uint32_t stackSize;        // else 0: every stack operand goes to the plain step
  const RunContext* context;
  // The array register's MRARRAY and its bounds as last resolved. Only the
  // numeric and array instructions of the run keep them: nothing they do
  // releases far memory; every other instruction forgets them.
  FarPtr arrayFar = 0;
  const MRARRAY* array = nullptr;
  const unsigned char* bounds = nullptr;  // the dims pairs (lower, upper)

  // The MRARRAY of the array register with its bounds list, or null.
  __attribute__((always_inline)) const MRARRAY* currentArray() {
    if (m.arrayReg != arrayFar || array == nullptr) {
      arrayFar = m.arrayReg;
      array = arrayAt(arrayFar);
      bounds = array && array->dims > 0
                   ? corekit::farResolve(array->bounds, 4 * uint32_t(uint16_t(array->dims)))
                   : nullptr;
      if (!bounds) array = nullptr;
    }
    return array;
  }
  void forgetArray() { array = nullptr; }
};

// A COMMON operand, resolved out of line: the loop stays small for the
// frequent classes.
__attribute__((noinline)) unsigned char* outOfLineOperand(const RunContext& c, const Decoded* d,
                                                          uint32_t size) {
  return memoryOperand(c, modeOf(d), operandA(d), operandB(d), size);
}

// Native address of `size` bytes of a memory operand, or null.
template <uint8_t K>
__attribute__((always_inline)) inline unsigned char* operandAddress(Run& s, const Decoded* d,
                                                                    uint32_t size) {
  if constexpr (K == K_PTR) {
    // Decoding proved the place: an entry of this class never has a null one.
    if (d->operand == nullptr) __builtin_unreachable();
    return const_cast<unsigned char*>(d->operand);
  } else if constexpr (K == K_FRAME || K == K_STACK) {
    const uint32_t off = uint16_t((K == K_FRAME ? s.m.fp : s.m.sp) + d->arg);
    return off + size <= s.stackSize ? s.stackBase + off : nullptr;
  } else if constexpr (K == K_BYREF) {
    const FarPtr place = referencedFar(s.stackBase, s.stackSize, s.m.pb, operandA(d), operandB(d));
    return place ? corekit::farResolve(place, size) : nullptr;
  } else if constexpr (K == K_ELEMENT) {
    // The current element of the array register, when its storage is made
    // and reaching it closes no more than the one open reference.
    const VM& m = s.m;
    if (m.arrayReg == 0 || m.arrayNesting > 1) return nullptr;
    const MRARRAY* array = s.currentArray();
    if (!array || array->data == 0 || array->error != 0) return nullptr;
    return elementPlace(*array, m.linearIndex, operandB(d), size);
  } else {
    return outOfLineOperand(*s.context, d, size);
  }
}

// INDEX of type T: the subscript applied as opIndex does, when the array is
// there, has the dimension and the subscript lies inside its bounds; false
// (nothing changed) otherwise.
template <uint8_t T>
__attribute__((always_inline)) inline bool applySubscript(Run& s, double value) {
  VM& m = s.m;
  const MRARRAY* array = s.currentArray();
  if (!array) return false;
  const int16_t subscript = kernel::low16Of<T>(value);
  const int dimension = m.dimCounter + 1;  // as GETBOUNDS: 1..dims
  if (dimension < 1 || dimension > array->dims) return false;
  const short lower = load<int16_t>(s.bounds + 4 * (dimension - 1)),
              upper = load<int16_t>(s.bounds + 4 * (dimension - 1) + 2);
  if (!kernel::subscriptInside(subscript, lower, upper)) return false;
  ++m.dimCounter;
  m.linearIndex = kernel::linearAfter(m.linearIndex, subscript, lower, upper);
  return true;
}

// Pushes SIZE bytes from `source` as DOPUSH does, when the stack has room.
template <uint32_t SIZE>
__attribute__((always_inline)) inline bool pushBytes(VM& m, const void* source) {
  constexpr uint32_t space = (SIZE + 1) & ~1u;
  if (m.sp < space || m.stackBase == nullptr || m.sp > m.stackEnd - m.stackBase) return false;
  m.sp = uint16_t(m.sp - space);
  m.stackTop = m.stackBase + m.sp;
  unsigned char bytes[SIZE];  // the source may overlap the slot
  std::memcpy(bytes, source, SIZE);
  std::memcpy(m.stackTop, bytes, SIZE);
  return true;
}

// ST of type T: the accumulator stored when it fits, as opStore does; false
// (nothing stored) where opStore would raise ERR_OVERFLOW.
template <uint8_t T>
__attribute__((always_inline)) inline bool storeNumber(unsigned char* p, double acc) {
  if (!kernel::storeInRange<T>(acc)) return false;
  kernel::storeNumber<T>(p, acc);
  return true;
}

// One typed instruction: family F, type T, operand class K. False (nothing
// changed) where the plain step must run it.
template <uint8_t F, uint8_t T, uint8_t K>
__attribute__((always_inline)) inline bool typedOp(Run& s, const Decoded* d) {
  if constexpr (!takes(F, K)) {
    return false;
  } else {
    VM& m = s.m;
    if constexpr (F == F_ST) {
      unsigned char* p = operandAddress<K>(s, d, VALUE_SIZE[T]);
      if (!p || !storeNumber<T>(p, s.acc)) return false;
    } else {
      double value;
      const unsigned char* p = nullptr;
      if constexpr (K == K_ACC || K == K_ACCPOP) {
        value = kernel::accAsOperand<T>(s.acc);
      } else {
        p = operandAddress<K>(s, d, VALUE_SIZE[T]);
        if (!p) return false;
        value = kernel::operandValue<T>(p);
      }
      if constexpr (F == F_PUSH) {
        if constexpr (K == K_ACC) {
          unsigned char bytes[8];
          kernel::valueBytes<T>(bytes, value);
          if (!pushBytes<VALUE_SIZE[T]>(m, bytes)) return false;
        } else {
          if (!pushBytes<VALUE_SIZE[T]>(m, p)) return false;
        }
      } else if constexpr (F == F_INDEX) {
        if (!applySubscript<T>(s, value)) return false;
      } else if constexpr (F == F_LD) {
        s.acc = value;
      } else {
        int32_t divisor = 0;
        if constexpr (F == F_DIV) {
          if (!kernel::divisorUsable(value)) return false;  // raises its error
        }
        if constexpr (F == F_MOD || F == F_IDIV) {
          // A zero divisor raises its error; -1 is rare: the plain step's.
          divisor = kernel::integerDivisor<T>(value);
          if (divisor == 0 || divisor == -1) return false;
        }
        if constexpr (K == K_ACCPOP) {
          // The left operand, pushed before the right one came to the
          // accumulator, is popped into it.
          const uint32_t space = VALUE_SIZE[T];
          if (m.stackBase == nullptr || uint32_t(m.sp) + space > uint32_t(m.stackEnd - m.stackBase))
            return false;
          s.acc = kernel::operandValue<T>(m.stackTop);
          setSp(m, uint16_t(m.sp + space));
        }
        if constexpr (F == F_ADD)
          s.acc = kernel::arithmetic<kernel::ARITH_ADD>(s.acc, value);
        else if constexpr (F == F_SUB)
          s.acc = kernel::arithmetic<kernel::ARITH_SUB>(s.acc, value);
        else if constexpr (F == F_MUL)
          s.acc = kernel::arithmetic<kernel::ARITH_MUL>(s.acc, value);
        else if constexpr (F == F_DIV)
          s.acc = kernel::quotient(s.acc, value);
        else if constexpr (F == F_MOD)
          s.acc = kernel::integerDivision<true>(s.acc, divisor);
        else if constexpr (F == F_IDIV)
          s.acc = kernel::integerDivision<false>(s.acc, divisor);
        else
          s.acc = kernel::truthValue(kernel::relationHolds(F - F_EQ, s.acc, value));
      }
    }
    if constexpr (K == K_ELEMENT) {
      if (m.arrayNesting > 0) --m.arrayNesting;  // the element closes its reference
    }
    return true;
  }
}

// A fused X = Y + Z or X = Y - Z: false (nothing changed) where the store
// would overflow.
template <uint8_t T, uint8_t U, uint8_t OPERATION>
__attribute__((always_inline)) inline bool fusedStatement(Run& s, const Decoded* d) {
  const double left = kernel::operandValue<T>(d->operand);
  const double right = kernel::operandValue<U>(d->operand2);
  const double value = OPERATION == FUSED_ADD ? kernel::arithmetic<kernel::ARITH_ADD>(left, right)
                                              : kernel::arithmetic<kernel::ARITH_SUB>(left, right);
  if (!storeNumber<T>(d->operand3, value)) return false;
  s.acc = value;
  return true;
}

// The entry of `d` still stands for its instruction.
__attribute__((always_inline)) inline bool current(const Decoded* d) {
  return ((load<uint64_t>(d->at) ^ d->raw) << 16) == 0;
}

// Every decoded entry compared with the code: one that changed sends all of
// them to be decoded again.
__attribute__((noinline)) void lookAgain(DecodedCode& code) {
  code.touches = corekit::farWatchedTouches();
  for (uint32_t i = 0; i < code.count; ++i) {
    const Decoded& e = code.entries[i];
    if (e.handler != H_REDECODE && !current(&e)) {
      resetEntries(code);
      return;
    }
  }
}
// The entries still stand for the code: looked at again when the code may
// have been touched since.
__attribute__((always_inline)) inline void checkCode(DecodedCode& code) {
  if (__builtin_expect(code.touches != corekit::farWatchedTouches(), 0)) lookAgain(code);
}

// Whether the accumulator's value is dead after the instruction of entry d:
// the next one (past a LINE) loads the accumulator from a proven place, which
// cannot fail, and both run in this loop before the next pump. ST.C then
// hands its string over instead of copying it.
__attribute__((always_inline)) inline bool accDeadAfter(const Decoded* d, unsigned budget) {
  const Decoded* next = d + 1;
  if (budget < 4 || !current(next)) return false;
  if (next->handler == H_LINE && !current(++next)) return false;
  const uint16_t h = next->handler;
  return h == H_LD_STR || h == typedHandler(F_LD, DT_INTEGER, K_PTR) ||
         h == typedHandler(F_LD, DT_LONG, K_PTR) || h == typedHandler(F_LD, DT_DOUBLE, K_PTR);
}

// ARRAY (entry a, a variable in the data area), INDEX of an INTEGER or LONG
// in a proven place (a + 1) and LD or ST of the element (a + 2) on a
// one-dimensional array: what the three do, when none can fail; false with
// nothing changed otherwise.
template <uint8_t T>
__attribute__((always_inline)) inline bool elementOperation(Run& s, unsigned char* p, bool store) {
  if (store) return storeNumber<T>(p, s.acc);
  s.acc = kernel::operandValue<T>(p);
  return true;
}

__attribute__((always_inline)) inline bool elementAccess(Run& s, const Decoded* a) {
  const Decoded* index = a + 1;
  const Decoded* element = a + 2;
  const uint16_t h = index->handler;
  if (h != typedHandler(F_INDEX, DT_INTEGER, K_PTR) && h != typedHandler(F_INDEX, DT_LONG, K_PTR))
    return false;
  const uint16_t e = element->handler;
  uint8_t type;
  bool store;
  if (e == typedHandler(F_LD, DT_INTEGER, K_ELEMENT) ||
      e == typedHandler(F_ST, DT_INTEGER, K_ELEMENT))
    type = DT_INTEGER;
  else if (e == typedHandler(F_LD, DT_LONG, K_ELEMENT) ||
           e == typedHandler(F_ST, DT_LONG, K_ELEMENT))
    type = DT_LONG;
  else if (e == typedHandler(F_LD, DT_DOUBLE, K_ELEMENT) ||
           e == typedHandler(F_ST, DT_DOUBLE, K_ELEMENT))
    type = DT_DOUBLE;
  else
    return false;
  store = e == typedHandler(F_ST, type, K_ELEMENT);
  // ARRAY: the register takes the variable's array.
  VM& m = s.m;
  const FarPtr reg = load<FarPtr>(a->operand);
  const FarPtr saved = m.arrayReg;
  m.arrayReg = reg;
  const MRARRAY* array = reg ? s.currentArray() : nullptr;
  m.arrayReg = saved;
  if (!array || array->dims != 1 || array->data == 0 || array->error != 0) return false;
  // INDEX: the subscript inside the one dimension's bounds.
  const int16_t subscript = h == typedHandler(F_INDEX, DT_INTEGER, K_PTR)
                                ? load<int16_t>(index->operand)
                                : int16_t(uint16_t(load<uint32_t>(index->operand)));
  const short lower = load<int16_t>(s.bounds), upper = load<int16_t>(s.bounds + 2);
  if (!kernel::subscriptInside(subscript, lower, upper)) return false;
  const int16_t linear = kernel::linearAfter(0, subscript, lower, upper);
  unsigned char* p = elementPlace(*array, linear, operandB(element), VALUE_SIZE[type]);
  if (!p) return false;
  const bool done = type == DT_INTEGER ? elementOperation<DT_INTEGER>(s, p, store)
                    : type == DT_LONG  ? elementOperation<DT_LONG>(s, p, store)
                                       : elementOperation<DT_DOUBLE>(s, p, store);
  if (!done) return false;
  // The reference is closed again, as the element leaves it.
  m.arrayReg = reg;
  m.arrayNesting = 0;
  m.dimCounter = 1;
  m.linearIndex = linear;
  return true;
}

// PUSHADDR with operand class K: the far address of an operand that has the
// bytes its type needs, when the stack has room.
template <uint8_t K>
__attribute__((always_inline)) inline bool pushAddress(Run& s, const Decoded* d) {
  VM& m = s.m;
  FarPtr address;
  if constexpr (K == K_PTR) {
    address = load<FarPtr>(d->imm);
  } else if constexpr (K == K_FRAME || K == K_STACK) {
    const uint32_t off = uint16_t((K == K_FRAME ? m.fp : m.sp) + d->arg);
    if (off + d->minimum > s.stackSize) return false;
    address = m.stackFarAt(uint16_t(off));
  } else {
    address = referencedFar(s.stackBase, s.stackSize, m.pb, operandA(d), operandB(d));
    if (address == 0 || corekit::farRemaining(address) < d->minimum) return false;
  }
  return pushBytes<sizeof address>(m, &address);
}

// CALL of a procedure of this image: the frame record as VM::FRAME pushes it.
__attribute__((always_inline)) inline bool callProcedure(VM& m, uint16_t returnPc) {
  if (m.imageHandle == 0 || !framePossible(m)) return false;
  pushFrame(m, returnPc);
  return true;
}

// RET to a caller in this image; false (nothing changed) for anything else.
__attribute__((always_inline)) inline bool returnFromProcedure(VM& m, uint16_t argumentBytes,
                                                               uint16_t& returnPc) {
  if (!frameInStack(m)) return false;
  const FrameRecord frame = frameAtFp(m);
  // The handle of the machine's image names that image as long as it runs.
  if (frame.returnPc == 0 || frame.image != m.imageHandle || m.imageHandle == 0) return false;
  leaveFrame(m, frame, argumentBytes);
  returnPc = frame.returnPc;
  return true;
}

// pc / 6 for any 16-bit pc, by a multiplication (exact below 2^16).
constexpr uint32_t entryIndex(uint16_t pc) { return (uint32_t(pc) * 43691u) >> 18; }
static_assert(entryIndex(65535) == 65535 / 6 && entryIndex(65532) == 65532 / 6 &&
              entryIndex(6) == 1 && entryIndex(5) == 0);

// A timer event waits for delivery.
inline bool timerDue(const VM& m) {
  return __atomic_load_n(&m.timerPending, __ATOMIC_RELAXED) && m.timerEnabled;
}

// Steps between two runs of the message pump.
constexpr unsigned PUMP_INTERVAL = 32;

// Handlers that read or change the accumulator as a number; while it holds
// a string they are left to the plain step.
constexpr bool needsNumberAcc(uint16_t h) {
  if (h == H_JF || h == H_JT || h == H_CHR_ACC || h == H_NOT_ACC) return true;
  if (h < H_FIRST_TYPED) return false;
  const unsigned f = (h - H_FIRST_TYPED) / (3 * K_CLASSES), k = (h - H_FIRST_TYPED) % K_CLASSES;
  return (f != F_PUSH && f != F_INDEX) || k == K_ACC;
}

// The protocol the cases of runLoop share: it names runLoop's locals (d,
// entries, labels, budget, last, pc, s, m, ...).
// The code address of the instruction of entry d.
#define PC_OF(d) uint16_t(((d)-entries) * INSTRUCTION_SIZE)
// After an instruction: the next one, or the one at a jump target. Entries
// stand for the instructions at multiples of 6; another target (which no
// compiler makes), and one beyond the code, is the plain step's.
#define NEXT()                      \
  do {                              \
    last = d++;                     \
    if (--budget == 0) goto refill; \
    goto* labels[d->handler];       \
  } while (0)
// After an instruction that wrote through a far pointer: the code it may
// have written is looked at again first.
#define NEXT_AFTER_FAR_WRITE() \
  do {                         \
    checkCode(*decoded);       \
    NEXT();                    \
  } while (0)
#define JUMP(target)                   \
  do {                                 \
    last = d;                          \
    pc = uint16_t(target);             \
    if (--budget == 0) goto refill_at; \
    goto find;                         \
  } while (0)
// A comparison followed by JT or JF branches at once, both counting as a
// step, when the branch's entry is decoded and current.
#define BRANCH_AFTER_RELATION()                                                \
  do {                                                                         \
    const Decoded* branch = d + 1;                                             \
    if (budget >= 2 && (branch->handler == H_JT || branch->handler == H_JF)) { \
      last = branch;                                                           \
      budget -= 2;                                                             \
      if ((branch->handler == H_JT) == (s.acc != 0.0)) {                       \
        pc = branch->arg;                                                      \
        if (budget == 0) goto refill_at;                                       \
        goto find;                                                             \
      }                                                                        \
      d += 2;                                                                  \
      if (budget == 0) goto refill;                                            \
      goto* labels[d->handler];                                                \
    }                                                                          \
  } while (0)

// Instructions whose work may raise an error the run cannot foresee (a
// string that finds no memory, a library call): they run as the plain step
// would run them, on the machine's accumulator (a number the run computed
// goes there first: END_STEP_OP takes it back), and an error ends them as
// it ends a step.
#define BEGIN_STEP_OP()                         \
  m.pc = uint16_t(PC_OF(d) + INSTRUCTION_SIZE); \
  m.ip = const_cast<unsigned char*>(d->at);     \
  if (s.numberAcc) m.acc.number = s.acc;        \
  TOP = DATATYPE(d->type)
#define END_STEP_OP()                                                          \
  do {                                                                         \
    s.forgetArray();                                                           \
    s.numberAcc = m.accType == DT_DOUBLE;                                      \
    if (s.numberAcc) s.acc = m.acc.number;                                     \
    labels = s.numberAcc ? NUMBER_ACC : STRING_ACC.labels;                     \
    if (__builtin_expect((ERRCODE | NERROR) != 0 || !pinned ||                 \
                             decoded->touches != corekit::farWatchedTouches(), \
                         0))                                                   \
      goto step_end;                                                           \
    NEXT();                                                                    \
  } while (0)

// The machine up to date with the run's locals before outside code runs.
#define SYNC_MACHINE()                            \
  do {                                            \
    m.pc = pc;                                    \
    m.ip = const_cast<unsigned char*>(code) + pc; \
    if (s.numberAcc) m.acc.number = s.acc;        \
    if (last) TOP = DATATYPE(last->type);         \
    last = nullptr;                               \
  } while (0)

// The loop. PLAIN: an instruction the fast path does not take runs as a
// plain step in place; otherwise the run ends before it.
template <bool PLAIN>
unsigned runLoop(VM& m, unsigned limit, uint8_t stopFlags, short& result) {
  result = 0;
  if (m.codeBase == nullptr || m.image == nullptr || (stopFlags & STMT_FLAG) || limit == 0)
    return 0;
  VMDATA& image = *m.image;
  RunContext context(m, image);
  DecodedCode* decoded = decodedFor(m, context);
  if (!decoded) return 0;
  checkCode(*decoded);
  ++m.decodedCode->counts.runs;

  // The handlers, indexed by Handler; the typed ones by family, type, class.
#define CLASS_LABELS(F, T)                                                                      \
  &&F##_##T##_PTR, &&F##_##T##_FRAME, &&F##_##T##_STACK, &&F##_##T##_BYREF, &&F##_##T##_COMMON, \
      &&F##_##T##_ELEMENT, &&F##_##T##_ACC, &&F##_##T##_ACCPOP,
#define FAMILY_LABELS(F) CLASS_LABELS(F, I) CLASS_LABELS(F, L) CLASS_LABELS(F, D)
#define HANDLER_LABEL(name, label, opcode) &&label,
#define FUSED_LABELS(T, U) &&fused_##T##_##U##_ADD, &&fused_##T##_##U##_SUB,
#define FUSED_TYPE_LABELS(T) FUSED_LABELS(T, I) FUSED_LABELS(T, L) FUSED_LABELS(T, D)
  static const void* const NUMBER_ACC[] = {FAST_HANDLERS(HANDLER_LABEL) FAST_FAMILIES(
      FAMILY_LABELS) FUSED_TYPE_LABELS(I) FUSED_TYPE_LABELS(L) FUSED_TYPE_LABELS(D)};
#undef FUSED_LABELS
#undef FUSED_TYPE_LABELS
#undef HANDLER_LABEL
#undef CLASS_LABELS
#undef FAMILY_LABELS
  static_assert(sizeof NUMBER_ACC / sizeof NUMBER_ACC[0] == HANDLER_COUNT);
  // The same with a string in the accumulator.
  // A numeric load from a proven place cannot fail: it releases the string
  // first, as accSetNumber does, and goes on as a load.
  static const struct StringAcc {
    const void* labels[HANDLER_COUNT];
    StringAcc(const void* const* numberAcc, const void* slow, const void* release) {
      for (uint16_t h = 0; h < HANDLER_COUNT; ++h)
        labels[h] = needsNumberAcc(h) ? slow : numberAcc[h];
      for (uint8_t t : TYPES) labels[typedHandler(F_LD, t, K_PTR)] = release;
      for (uint16_t h = H_FIRST_FUSED; h < HANDLER_COUNT; ++h) labels[h] = release;
    }
  } STRING_ACC(NUMBER_ACC, &&slow, &&release_then_load);

  const unsigned char* const code = m.codeBase;
  const uint32_t codeSize = image.codeSize;
  Decoded* const entries = decoded->entries;
  Run s{m, image, m.acc.number, m.accType == DT_DOUBLE, nullptr, 0, &context};
  if (context.stack.offset == 0) {
    s.stackBase = context.stack.base;
    s.stackSize = context.stack.size;
  }
  const void* const* labels = s.numberAcc ? NUMBER_ACC : STRING_ACC.labels;
  // A string instruction may release far memory (a string's block); the
  // blocks the decoded form relies on can only go while not pinned, and
  // then every such instruction ends as a step, with the blocks looked at.
  const auto isPinned = [](FarPtr p) { return corekit::g_farSegments[p >> 16].pinned; };
  const bool pinned = isPinned(image.zoneBase[AM_DATA]) && isPinned(image.constants) &&
                      isPinned(m.stackFar) && isPinned(image.code);
  const FarPtr dataFar = image.zoneBase[AM_DATA], constantsFar = image.constants;
  unsigned budget = limit;  // instructions until the next pump (or the end of a fastRun)
  unsigned refills = 0;     // pumps the run did
  const auto executed = [&] { return limit - budget + refills * PUMP_INTERVAL; };
  const Decoded* last = nullptr;  // the last instruction executed here, when it was fast
  const Decoded* d = nullptr;     // the instruction at pc
  uint16_t pc = m.pc;             // where the next instruction is, while d is not yet found

  constexpr uint8_t DT_I = DT_INTEGER, DT_L = DT_LONG, DT_D = DT_DOUBLE;  // for TYPED_CASE
  // A due timer event, or a code raised outside a step (by the host before
  // the run, or by the pump), goes to the plain step first.
  if (timerDue(m) || (ERRCODE | NERROR) != 0) goto slow_at;

  // The cases, family by family. Each file holds labelled cases of this
  // function; a case ends in NEXT, JUMP or a goto to the exits, and none
  // runs on into the next file.
  goto find;
  // clang-format off
#include "runtime/vm/fast_cases/dispatch.inc"
#include "runtime/vm/fast_cases/control.inc"
#include "runtime/vm/fast_cases/arrays.inc"
#include "runtime/vm/fast_cases/calls.inc"
#include "runtime/vm/fast_cases/addresses.inc"
#include "runtime/vm/fast_cases/strings.inc"
#include "runtime/vm/fast_cases/typed.inc"
#include "runtime/vm/fast_cases/exits.inc"
  // clang-format on
}

#undef PC_OF
#undef NEXT
#undef NEXT_AFTER_FAR_WRITE
#undef JUMP
#undef BRANCH_AFTER_RELATION
#undef BEGIN_STEP_OP
#undef END_STEP_OP
#undef SYNC_MACHINE

}  // namespace

bool fastPathAvailable() {
  // Every variant of each family it stands in for still has its stock handler.
  const auto stock = [](uint8_t base) {
    const int variants = !opcodeInfo(base).typed ? 1 : base < FIRST_BYTYPE_OPCODE ? 4 : 8;
    for (int v = 0; v < variants; ++v) {
      const uint8_t op = uint8_t(base + v);
      if (isValidOpcode(op) && dispatchHandler(op) != stockHandler(op)) return false;
    }
    return true;
  };
  for (uint8_t base : FAMILY_BASE)
    if (!stock(base)) return false;
#define HANDLER_OPCODE(name, label, opcode) \
  if (!stock(opcode)) return false;
  FAST_HANDLERS(HANDLER_OPCODE)
#undef HANDLER_OPCODE
  return true;
}

bool plainStepOnly() {
  static const bool plain = [] {
    const char* v = std::getenv("MIREL_PLAIN_STEP");
    return v != nullptr && v[0] != 0 && !(v[0] == '0' && v[1] == 0);
  }();
  return plain;
}

FastPathCounts fastPathCounts(const VM& m) {
  return m.decodedCode ? m.decodedCode->counts : FastPathCounts{};
}

// A stopped machine runs nothing. (Tested here rather than in runLoop: there
// the test cost the dispatch table its register in every handler.)
unsigned fastRun(VM& m, unsigned limit, uint8_t stopFlags) {
  short result;
  if (!m.running) return 0;
  return runLoop<false>(m, limit, stopFlags, result);
}

unsigned runInstructions(VM& m, unsigned limit, uint8_t stopFlags, short& result) {
  result = 0;
  if (!m.running) return 0;
  const unsigned ran = runLoop<true>(m, limit, stopFlags, result);
  if (m.decodedCode) m.decodedCode->counts.instructions += ran;
  return ran;
}

void releaseDecodedCode(VM& m) {
  if (!m.decodedCode) return;
  for (DecodedCode& d : m.decodedCode->slots) std::free(d.entries);
  m.decodedCode->~DecodedCodeSet();
  std::free(m.decodedCode);
  m.decodedCode = nullptr;
}

}  // namespace mirel::vm
