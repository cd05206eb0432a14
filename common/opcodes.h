// Every opcode of the machine, in one list: compiled programs and stored
// modules contain the numbers, so they never change. The compiler emits
// these, the machine's dispatch tables are made from them (the handler
// column), and the listers name them.
//
// X(NAME, OPCODE, VARIANTS, HANDLER, OPERAND, EFFECT)
//   OPCODE    the number; a typed family is OPCODE + type variant, in blocks
//             of 4 below FIRST_BYTYPE_OPCODE (variants I, L, D) and of 8 up to
//             FIRST_UNTYPED_OPCODE (variants by DATATYPE)
//   VARIANTS  the valid variants as type letters ("ILD" = 0, 1, 3); "" for an
//             untyped opcode. Every other slot reports ERR_INTERNAL.
//   HANDLER   the machine's handler; loadByType stands for LD_INT ... LD_FIX by type
//   OPERAND   VALUE: reads the operand in any value mode (variable, constant,
//             accumulator); PLACE: writes the operand or takes its address (a
//             variable mode); A, AB: takes operandA (and operandB) raw from the
//             instruction; NONE: no operand
//   EFFECT    acc is the accumulator; push and pop work on the machine stack;
//             true is -1, false 0
#pragma once
#include <cstdint>

#include "common/datatype.h"

// clang-format off
#define MIREL_OPCODES(X) \
  X(POW, 0, "ILD", opPow, VALUE, "acc := acc raised to the operand") \
  X(MUL, 4, "ILD", opMul, VALUE, "acc := acc * operand") \
  X(DIV, 8, "ILD", opDiv, VALUE, "acc := acc / operand; divisor 0: ERR_DIVISION_BY_ZERO, acc := the type's largest value") \
  X(IDIV, 12, "ILD", opIdiv, VALUE, "acc := acc \\ operand, both rounded to 32-bit integers; divisor 0: ERR_DIVISION_BY_ZERO") \
  X(MOD, 16, "ILD", opMod, VALUE, "acc := remainder of acc \\ operand (sign of the dividend)") \
  X(ADD, 20, "ILD", opAdd, VALUE, "acc := acc + operand") \
  X(SUB, 24, "ILD", opSub, VALUE, "acc := acc - operand") \
  X(AND, 28, "ILD", opAnd, VALUE, "acc := acc AND operand as 32-bit integers") \
  X(OR, 32, "ILD", opOr, VALUE, "acc := acc OR operand as 32-bit integers") \
  X(XOR, 36, "ILD", opXor, VALUE, "acc := acc XOR operand as 32-bit integers") \
  X(EQV, 40, "ILD", opEqv, VALUE, "acc := NOT (acc XOR operand) as 32-bit integers") \
  X(IMP, 44, "ILD", opImp, VALUE, "acc := (NOT acc) OR operand as 32-bit integers") \
  X(INC, 48, "ILD", opInc, PLACE, "operand := operand + 1 in place (I and L wrap around)") \
  X(DEC, 52, "ILD", opDec, PLACE, "operand := operand - 1 in place") \
  X(INDEX, 56, "ILD", opIndex, VALUE, "applies one subscript (the operand) to the array register") \
  X(PUSHI, 60, "ILD", opPushi, VALUE, "pushes the operand as an INTEGER (low 16 bits, no range check)") \
  X(LD, 64, "ILDCF", loadByType, VALUE, "acc := operand (numbers as double; strings as an owned copy)") \
  X(ST, 72, "ILDCF", opStore, PLACE, "operand := acc (I and L range-checked: ERR_OVERFLOW)") \
  X(PUSH, 80, "ILDCFRV", opPush, VALUE, "pushes the operand as its type") \
  X(POP, 88, "ILDCFRV", opPop, PLACE, "pops a value of the type into the operand") \
  X(CONCAT, 96, "CF", opConcat, VALUE, "acc := acc followed by the operand string") \
  X(DIM, 104, "ILDCFR", opDim, PLACE, "pops count, element size and bounds, class table in acc; stores a new array into the operand") \
  X(PUSHADDR, 112, "ILDCFRV", opPushAddr, PLACE, "pushes the far address of the operand (a DT_REFERENCE)") \
  X(EQ, 120, "ILDCF", opEq, VALUE, "acc := acc = operand ? true : false") \
  X(NE, 128, "ILDCF", opNe, VALUE, "acc := acc <> operand ? true : false") \
  X(LE, 136, "ILDCF", opLe, VALUE, "acc := acc <= operand ? true : false") \
  X(GE, 144, "ILDCF", opGe, VALUE, "acc := acc >= operand ? true : false") \
  X(LT, 152, "ILDCF", opLt, VALUE, "acc := acc < operand ? true : false") \
  X(GT, 160, "ILDCF", opGt, VALUE, "acc := acc > operand ? true : false") \
  X(DATA, 168, "ILDCF", loadByType, VALUE, "a DATA item; executed by READ, it loads acc like LD") \
  X(READ, 176, "ILSDCF", opRead, NONE, "acc := the next DATA item, advancing the DATA pointer; wrong type: ERR_TYPE_MISMATCH") \
  X(NOT, 192, "", opNot, NONE, "acc := NOT acc as a 32-bit integer") \
  X(NEG, 193, "", opNeg, NONE, "acc := -acc") \
  X(INT, 194, "", opInt, NONE, "acc := the largest whole number <= acc") \
  X(FIX, 195, "", opFix, NONE, "acc := acc truncated toward zero") \
  X(ROUND, 196, "", opRound, NONE, "acc := acc rounded half away from zero; beyond +-2147483647: ERR_OVERFLOW") \
  X(CASE, 197, "", opCase, AB, "tests the SELECT value against acc with relation B; a match ends the SELECT and jumps to A") \
  X(CHR, 200, "", opChr, VALUE, "acc := the one-character string of the INTEGER operand") \
  X(ASC, 201, "", opAsc, NONE, "acc := the first byte of the acc string as a signed 8-bit number (0 when empty)") \
  X(JMP, 208, "", opJmp, A, "jumps to A") \
  X(JF, 209, "", opJf, A, "jumps to A when acc = 0") \
  X(JT, 210, "", opJt, A, "jumps to A when acc <> 0") \
  X(GOSUB, 211, "", opGosub, A, "pushes the return address as an INTEGER, jumps to A") \
  X(RETURN, 212, "", opReturn, A, "pops the return address; jumps to A when A <> 0, else to the popped address") \
  X(END, 213, "", opEnd, NONE, "stops the program") \
  X(CALL, 214, "", opCall, A, "calls A: even = procedure of this image, odd = link entry A >> 1") \
  X(LOCALS, 215, "", opLocals, A, "reserves A zeroed bytes on the stack for a procedure's locals; no room: ERR_STACK_OVERFLOW") \
  X(RET, 216, "", opRet, A, "returns from a procedure, removing A bytes of arguments") \
  X(ONERROR, 217, "", opOnError, AB, "error handler := A (0 none); A = B = 0 in a handler also clears ERR and ERL") \
  X(RESUME, 218, "", opResume, AB, "leaves the error handler: A = 0 retry, A = B = RESUME_NEXT next statement, else jump to A") \
  X(ONGOTO, 219, "", opOnGoto, AB, "jumps through the table of B code addresses after the instruction, chosen by acc") \
  X(ONGOSUB, 220, "", opOnGosub, AB, "as ONGOTO, pushing A (the address after the table) as the return address") \
  X(SELECT, 221, "", opSelect, NONE, "pushes the current SELECT value and its type; SELECT value := acc") \
  X(RESERVE, 222, "", opReserve, A, "reserves A zeroed bytes on the stack for the statement's temporaries") \
  X(NEW, 224, "", opNew, PLACE, "pops an INTEGER size; operand and object register := a new zeroed block; no memory: ERR_OUT_OF_MEMORY") \
  X(DISPOSE, 225, "", opDispose, PLACE, "releases the block the pointer operand names and clears it; null: ERR_BAD_POINTER") \
  X(VTABLE, 226, "", opVtable, AB, "heads a virtual table of B slots: acc := this address; jumps to A past the table") \
  X(LDIMM, 227, "", opLdimm, A, "acc := A as a signed 16-bit number") \
  X(CALLVIRT, 228, "", opCallVirt, A, "calls virtual slot A of the object whose address is on top of the stack") \
  X(CONSTRUCT, 229, "", opConstruct, PLACE, "calls slot 0 (the constructor) of the object in the operand") \
  X(DESTRUCT, 230, "", opDestruct, PLACE, "calls slot 1 (the destructor) of the object in the operand") \
  X(CONSTRUCTALL, 231, "", opConstructAll, PLACE, "constructs every object of the object array in the operand") \
  X(DESTRUCTALL, 232, "", opDestructAll, PLACE, "destructs every object of the object array in the operand") \
  X(CONSTRUCTPTR, 233, "", opConstructPtr, PLACE, "calls slot 0 of the object the pointer operand names") \
  X(DESTRUCTPTR, 234, "", opDestructPtr, PLACE, "calls slot 1 of the object the pointer operand names") \
  X(ERASE, 240, "", opErase, PLACE, "destroys the array in the array variable and clears the variable") \
  X(ARRAY, 241, "", opArray, PLACE, "opens an array reference: saves an enclosing one, array register := the operand's array") \
  X(LINE, 242, "", opLine, A, "current line := A; breakpoints sit on this instruction") \
  X(SETFIXLEN, 243, "", opSetFixLen, VALUE, "FIXLEN := the operand") \
  X(DROP, 244, "", opDrop, A, "removes A bytes from the stack") \
  X(RESTORE, 245, "", opRestore, A, "DATA pointer := A") \
  X(ONTIMER, 246, "", opOnTimer, A, "timer handler := A, runs the timer every acc seconds; above 86400: ERR_ILLEGAL_CALL") \
  X(TIMERCTL, 247, "", opTimerCtl, A, "TIMER_OFF holds events, TIMER_ON delivers them, TIMER_STOP stops the timer") \
  X(PUSHSTRPTR, 248, "", opPushStrPtr, PLACE, "pushes the character address of the string operand (a DT_REFERENCE)") \
  X(FREESTR, 249, "", opFreeStr, PLACE, "releases the string operand (and the acc string when it shares the characters)") \
  X(SETOBJ, 250, "", opSetObj, PLACE, "object register := the pointer in the operand") \
  X(NOP, 255, "", opNop, NONE, "nothing")

// clang-format on

namespace mirel {

#define MIREL_OPCODE_CONSTANT(name, code, variants, handler, operand, effect) \
  inline constexpr uint8_t OP_##name = code;
MIREL_OPCODES(MIREL_OPCODE_CONSTANT)
#undef MIREL_OPCODE_CONSTANT

// Families of 4 end here; from here on a family is 8 variants by DATATYPE.
inline constexpr uint8_t FIRST_BYTYPE_OPCODE = 64;
// Opcodes from here on have no type variants (their TYPE_MASKS entry is 0).
inline constexpr uint8_t FIRST_UNTYPED_OPCODE = 192;
// The machine's two dispatch tables split the opcodes here.
inline constexpr unsigned OPTABLE1_SIZE = 120;
inline constexpr unsigned OPTABLE2_SIZE = 256 - OPTABLE1_SIZE;
// The opcode's handler is in the first table (else at opcode - OPTABLE1_SIZE
// in the second).
constexpr bool inFirstOptable(uint8_t opcode) { return opcode < OPTABLE1_SIZE; }
// An opcode of a family of 8 variants without its type variant.
inline constexpr uint8_t BYTYPE_FAMILY_MASK = 0xF8;
constexpr uint8_t byTypeFamily(uint8_t opcode) { return opcode & BYTYPE_FAMILY_MASK; }

// CASE relations (operandB). CASE_ALWAYS after the last test of a SELECT
// without CASE ELSE ends the SELECT when nothing matched, so the saved
// selector never stays on the stack: the compiler emits CASE with relation 7
// and the address after END SELECT as the last instruction of every SELECT
// that has no CASE ELSE.
enum CaseRelation : uint16_t {
  CASE_EQ = 0,
  CASE_NE = 1,
  CASE_LE = 2,
  CASE_GE = 3,
  CASE_LT = 4,
  CASE_GT = 5,
  CASE_RANGE = 6,  // pops the lower bound; match when lo <= s <= acc
  CASE_ALWAYS = 7,
};
// The relations 0..5 follow the comparison opcodes EQ, NE, LE, GE, LT, GT.
constexpr uint16_t caseRelationOf(uint8_t comparisonBase) {
  return uint16_t((comparisonBase - OP_EQ) / (OP_NE - OP_EQ));
}
static_assert(caseRelationOf(OP_LE) == CASE_LE && caseRelationOf(OP_GT) == CASE_GT);

// RESUME NEXT is encoded as 0xFFFF/0xFFFF.
constexpr uint16_t RESUME_NEXT = 0xFFFF;

// TIMERCTL operands.
enum TimerControl : uint16_t { TIMER_OFF = 0, TIMER_ON = 1, TIMER_STOP = 2 };

enum OperandKind : uint8_t { OPERAND_VALUE, OPERAND_PLACE, OPERAND_A, OPERAND_AB, OPERAND_NONE };

// One opcode slot: its family and whether this variant exists.
struct OpcodeInfo {
  const char* name;    // null for an unused slot
  const char* effect;  // one line: what the instruction does
  uint8_t base;        // first opcode of the family
  bool typed;
  bool valid;
  OperandKind operand;
};

namespace detail {

// Slots in a family that starts at `base`.
constexpr int familySize(uint8_t base, const char* variants) {
  if (variants[0] == 0) return 1;
  return base < FIRST_BYTYPE_OPCODE ? 4 : 8;
}
constexpr bool hasVariant(const char* variants, int type) {
  for (const char* c = variants; *c; ++c)
    if (*c == TYPE_LETTERS[type]) return true;
  return false;
}

struct OpcodeTable {
  OpcodeInfo info[256];
  constexpr OpcodeTable() : info{} {
    struct Family {
      const char* name;
      uint8_t base;
      const char* variants;
      OperandKind operand;
      const char* effect;
    };
#define MIREL_OPCODE_FAMILY(name, code, variants, handler, operand, effect) \
  {#name, code, variants, OPERAND_##operand, effect},
    constexpr Family families[] = {MIREL_OPCODES(MIREL_OPCODE_FAMILY)};
#undef MIREL_OPCODE_FAMILY
    for (const Family& f : families) {
      bool typed = f.variants[0] != 0;
      for (int v = 0; v < familySize(f.base, f.variants); ++v)
        info[f.base + v] = {f.name,   f.effect, f.base, typed, !typed || hasVariant(f.variants, v),
                            f.operand};
    }
  }
};
inline constexpr OpcodeTable OPCODE_TABLE{};

}  // namespace detail

// Name, family and validity of a single opcode (with its variant).
constexpr const OpcodeInfo& opcodeInfo(uint8_t opcode) { return detail::OPCODE_TABLE.info[opcode]; }
constexpr bool isValidOpcode(uint8_t opcode) { return detail::OPCODE_TABLE.info[opcode].valid; }

// The instruction works on the accumulator as a number: the arithmetic and
// bit operations, the numeric stores and comparisons, the unary operations,
// the conditional jumps and the instructions the accumulator chooses or times.
// Run while the accumulator holds a string it reports ERR_INTERNAL instead.
namespace detail {
constexpr bool computeReadsNumberAccumulator(uint8_t opcode) {
  const uint8_t base = opcodeInfo(opcode).base, type = uint8_t(opcode - base);
  const bool number = type == DT_INTEGER || type == DT_LONG || type == DT_DOUBLE;
  if (!isValidOpcode(opcode)) return false;
  if (base < OP_INC || base == OP_ST) return number;
  if (base >= OP_EQ && base <= OP_GT) return number;
  switch (opcode) {
    case OP_NOT:
    case OP_NEG:
    case OP_INT:
    case OP_FIX:
    case OP_ROUND:
    case OP_JF:
    case OP_JT:
    case OP_ONGOTO:
    case OP_ONGOSUB:
    case OP_ONTIMER:
      return true;
    default:
      return false;
  }
}
struct NumberAccumulatorTable {
  bool reads[256];
  constexpr NumberAccumulatorTable() : reads{} {
    for (int op = 0; op < 256; ++op) reads[op] = computeReadsNumberAccumulator(uint8_t(op));
  }
};
inline constexpr NumberAccumulatorTable NUMBER_ACCUMULATOR_TABLE{};
}  // namespace detail
constexpr bool readsNumberAccumulator(uint8_t opcode) {
  return detail::NUMBER_ACCUMULATOR_TABLE.reads[opcode];
}
static_assert(readsNumberAccumulator(OP_ADD + DT_DOUBLE) &&
              !readsNumberAccumulator(OP_ST + DT_STRING) &&
              !readsNumberAccumulator(OP_LD + DT_LONG) && readsNumberAccumulator(OP_JF));

}  // namespace mirel
