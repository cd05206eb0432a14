// CodeEmitter: instruction layout and flags, constants in the pool, LINE
// instructions, reference chains and the size limit.
#include "compiler/codegen/code_emitter.h"

#include <cstring>
#include <vector>

#include "common/memory_access.h"
#include "common/opcodes.h"
#include "tests/codegen/codegen_fixture.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// Drives a CodeEmitter directly and compares the bytes, decoded instructions and reports it leaves
// behind. Code and constant pool are separate buffers: an instruction takes six bytes, operand A,
// operand B, opcode and mode byte, and the pool begins with a two-byte chain word. MarkNext and
// BeginStatement leave flags pending for the next instruction, so they must come before the emit
// they concern. Forward references form a chain through their own operand words, from the newest
// back to address 0, until PatchChain fills them in. Diagnostics collect in the fixture's source,
// even those of emitters local to a test.
class EmitterTest : public CodegenTest {
 protected:
  // The buffer grows in steps of 2048. The limit test depends on this number: 31 steps give the
  // 63488 bytes it counts with.
  CodeEmitter emitter{2048};

  // Takes a byte address, not an index: the second instruction is At(6).
  Instruction At(uint16_t address) { return InstructionAt(emitter, address); }
  std::vector<uint8_t> Pool() { return Bytes(emitter.Pool().Data(), emitter.Pool().Length()); }
};

TEST_F(EmitterTest, StartsWithAnEmptyStringChainAndFlags0x21) {
  EXPECT_EQ(emitter.CodeLength(), 0);
  // The pool's first word is the head of the string chain, and 0 means no string yet. Constants
  // therefore start at offset 2.
  EXPECT_EQ(Pool(), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(emitter.ImageFlags(), 0x21);
  emitter.AddImageFlags(0x100);
  // Added flags join those already set: 0x21 and 0x100 give 0x121.
  EXPECT_EQ(emitter.ImageFlags(), 0x121);
}

TEST_F(EmitterTest, EmitWritesSixBytesAndConsumesPendingFlags) {
  emitter.MarkNext();
  emitter.BeginStatement();  // line numbers off: only the flag
  // The low half of the 32-bit operand becomes operand A and the high half operand B, each with
  // its low byte first, so 0x00020001 is stored as 1, 0, 2, 0.
  ASSERT_TRUE(emitter.Emit(OP_JMP, 0x00020001u, AM_IMMCODE));
  ASSERT_TRUE(emitter.Emit(OP_END, 0, AM_NONE));
  // Both pending flags land on the JMP; the END after it shows that they were used up.
  EXPECT_EQ(Bytes(emitter.Code().Data(), 12),
            (std::vector<uint8_t>{1, 0, 2, 0, OP_JMP, AM_IMMCODE | MARK_FLAG | STMT_FLAG,  //
                                  0, 0, 0, 0, OP_END, AM_NONE}));
}

TEST_F(EmitterTest, EmitAccessTakesStorageAndTypeBits) {
  Symbol* integer = Symbol::CreateVariable(Job().globalScope, "I%", DT_INTEGER);
  Symbol* text = Symbol::CreateVariable(Job().globalScope, "S$", DT_STRING);
  Symbol* pointer = Symbol::CreateVariable(Job().globalScope, "P", DT_DOUBLE);
  // A pointer is accessed as the LONG it is stored as, whatever type it points to.
  pointer->isPointer = 1;
  SymbolTable* locals = SymbolTable::Create(Job().globalScope, 8);
  Symbol* local = Symbol::CreateVariable(locals, "L#", DT_DOUBLE);
  // The emitted opcode is the base opcode plus the type. Globals lie at 0, 2 and 8 in DATA; the
  // local DOUBLE lies 8 bytes below the frame base, and -8 is kept as an unsigned word. A
  // displacement goes to operand B, and a type source replaces the symbol's own type, as for a
  // field inside a record.
  const struct {
    uint8_t opcode;
    const Symbol* symbol;
    uint16_t displacement;
    const Symbol* typeSource;
    Instruction expected;
  } cases[] = {
      {OP_LD, integer, 0, nullptr, {0, 0, OP_LD + DT_INTEGER, AM_DATA}},
      {OP_ST, text, 0, nullptr, {2, 0, OP_ST + DT_STRING, AM_DATA}},
      {OP_PUSH, local, 0, nullptr, {uint16_t(-8), 0, OP_PUSH + DT_DOUBLE, AM_FRAME}},
      {OP_LD, integer, 6, text, {0, 6, OP_LD + DT_STRING, AM_DATA}},   // a field's type
      {OP_LD, pointer, 0, nullptr, {8, 0, OP_LD + DT_LONG, AM_DATA}},  // a pointer is a LONG
      {OP_ADD, local, 0, nullptr, {uint16_t(-8), 0, OP_ADD + DT_DOUBLE, AM_FRAME}},
      {OP_CHR, local, 0, nullptr, {uint16_t(-8), 0, OP_CHR, AM_FRAME}},  // untyped stays
      {OP_FREESTR, text, 0, nullptr, {2, 0, OP_FREESTR, AM_DATA}},
  };
  // One emitter serves all cases, so the address moves on by one instruction per case.
  uint16_t address = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(emitter.EmitAccess(c.opcode, *c.symbol, c.displacement, c.typeSource));
    Instruction got = At(address);
    EXPECT_EQ(got.operandA, c.expected.operandA) << int(c.opcode);
    EXPECT_EQ(got.operandB, c.expected.operandB) << int(c.opcode);
    EXPECT_EQ(got.opcode, c.expected.opcode) << int(c.opcode);
    EXPECT_EQ(got.modeByte, c.expected.modeByte) << int(c.opcode);
    address += INSTRUCTION_SIZE;
  }
  delete locals;
}

TEST_F(EmitterTest, EmitNumberImmediatesTruncateTowardZero) {
  // An immediate fills both operands as one 32-bit number, low word first. 70000 is 65536 + 4464,
  // so A is 4464 and B is 1. The INTEGER -7 also fills the high word with its sign: 0xFFF9,
  // 0xFFFF.
  const struct {
    int16_t type;
    double value;
    uint16_t a, b;
  } cases[] = {
      {DT_INTEGER, 7.9, 7, 0},
      {DT_INTEGER, -7.9, 0xFFF9, 0xFFFF},
      {DT_LONG, 70000.0, 70000 & 0xFFFF, 1},
      {DT_LONG, -1.0, 0xFFFF, 0xFFFF},
  };
  uint16_t address = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(emitter.EmitNumber(uint8_t(OP_PUSH + c.type), c.type, c.value));
    Instruction got = At(address);
    EXPECT_EQ(got.operandA, c.a) << c.value;
    EXPECT_EQ(got.operandB, c.b) << c.value;
    EXPECT_EQ(got.modeByte, AM_IMM);
    address += INSTRUCTION_SIZE;
  }
  EXPECT_EQ(emitter.Pool().Length(), 2);  // immediates take no pool space
}

TEST_F(EmitterTest, EmitNumberDoublesGoToThePoolUnshared) {
  // Equal doubles are not merged: the first takes pool bytes 2 to 9, the second 10 to 17, and the
  // pool ends at 18.
  ASSERT_TRUE(emitter.EmitNumber(OP_LD + DT_DOUBLE, DT_DOUBLE, 2.5));
  ASSERT_TRUE(emitter.EmitNumber(OP_LD + DT_DOUBLE, DT_DOUBLE, 2.5));
  EXPECT_EQ(At(0).operandA, 2);
  EXPECT_EQ(At(0).modeByte, AM_CONST);
  EXPECT_EQ(At(6).operandA, 10);
  EXPECT_EQ(emitter.Pool().Length(), 18);
  EXPECT_EQ(load<double>(emitter.Pool().Data() + 10), 2.5);
}

TEST_F(EmitterTest, EmitNumberOfOtherTypesEmitsNothing) {
  for (int16_t type : {DT_SINGLE, DT_STRING, DT_FIXSTRING, DT_POINTER, DT_VOID}) {
    EXPECT_FALSE(emitter.EmitNumber(OP_LD, type, 1.0)) << type;
  }
  // A refused type must leave no trace in the code or in the pool.
  EXPECT_EQ(emitter.CodeLength(), 0);
  EXPECT_EQ(emitter.Pool().Length(), 2);
}

// Each string: chain word, six zero bytes, text, NUL, pad to an even length;
// pool word 0 names the newest chain word.
TEST_F(EmitterTest, StringConstantsFormAChainInThePool) {
  ASSERT_TRUE(emitter.EmitString(OP_LD + DT_STRING, "AB"));   // 12 bytes at 2
  ASSERT_TRUE(emitter.EmitString(OP_LD + DT_STRING, "XYZ"));  // 12 bytes at 14
  ASSERT_TRUE(emitter.EmitString(OP_PUSH + DT_STRING, ""));   // 10 bytes at 26
  EXPECT_EQ(Pool(), (std::vector<uint8_t>{
                        26, 0,                                      // newest chain word
                        0,  0, 0, 0, 0, 0, 0, 0, 'A', 'B', 0,   0,  // first: chain 0, pad
                        2,  0, 0, 0, 0, 0, 0, 0, 'X', 'Y', 'Z', 0,  // second: no pad
                        14, 0, 0, 0, 0, 0, 0, 0, 0,   0,            // empty text: NUL, pad
                    }));
  // The operand names the place just after the chain word, two bytes into each entry: 2 + 2, 14 +
  // 2 and 26 + 2.
  const uint16_t places[] = {4, 16, 28};  // the MRSTRING places
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(uint16_t(6 * i)).operandA, places[i]);
    EXPECT_EQ(At(uint16_t(6 * i)).modeByte, AM_CONST);
  }
}

TEST_F(EmitterTest, LineInstructionOnlyWhenTheLineChanges) {
  Job().options.lineNumbers = 1;
  source.line = 3;
  emitter.BeginStatement();
  emitter.Emit(OP_LD + DT_INTEGER, 0, AM_DATA);
  emitter.BeginStatement();  // second statement on line 3
  emitter.Emit(OP_ST + DT_INTEGER, 0, AM_DATA);
  source.line = 4;
  emitter.BeginStatement();
  emitter.Emit(OP_END, 0, AM_NONE);

  const Instruction expected[] = {
      {3, 0, OP_LINE, AM_IMM | STMT_FLAG},
      {0, 0, OP_LD + DT_INTEGER, AM_DATA},
      {0, 0, OP_ST + DT_INTEGER, AM_DATA | STMT_FLAG},
      {4, 0, OP_LINE, AM_IMM | STMT_FLAG},
      {0, 0, OP_END, AM_NONE},
  };
  ASSERT_EQ(emitter.CodeLength(), 6 * std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    Instruction got = At(uint16_t(6 * i));
    EXPECT_EQ(got.opcode, expected[i].opcode) << i;
    EXPECT_EQ(got.operandA, expected[i].operandA) << i;
    EXPECT_EQ(got.modeByte, expected[i].modeByte) << i;
  }
}

TEST_F(EmitterTest, NoLineInstructionsWhenLineNumbersAreOff) {
  source.line = 9;
  emitter.BeginStatement();
  emitter.Emit(OP_END, 0, AM_NONE);
  EXPECT_EQ(emitter.CodeLength(), 6);
  EXPECT_EQ(At(0).modeByte, AM_NONE | STMT_FLAG);
}

TEST_F(EmitterTest, ThreeForwardJumpsArePatchedByTheDefinition) {
  // Occupies address 0, so the first jump lands at 6 without an inserted NOP.
  emitter.Emit(OP_LDIMM, 1, AM_IMM);
  uint16_t head = 0;
  emitter.EmitLinked(OP_JMP, head);  // operand at 6
  emitter.EmitLinked(OP_JF, head);   // operand at 12
  emitter.Emit(OP_NOP, 0, AM_NONE);
  emitter.EmitLinked(OP_JT, head);  // operand at 24
  EXPECT_EQ(head, 24);
  EXPECT_EQ(At(24).operandA, 12);  // each waiting word names the previous one
  EXPECT_EQ(At(12).operandA, 6);
  EXPECT_EQ(At(6).operandA, 0);
  uint16_t target = emitter.CodeLength();
  // Without a second argument the waiting words receive the current code length, here 30.
  emitter.PatchChain(head);
  for (uint16_t at : {6, 12, 24}) EXPECT_EQ(At(at).operandA, target) << at;
  EXPECT_TRUE(source.reports.empty());
}

TEST_F(EmitterTest, PatchChainWithAGivenValueAndOperandB) {
  emitter.Emit(OP_NOP, 0, AM_NONE);
  uint16_t head = 0;
  // Operand B of the instruction about to be emitted at 6 is the word at 8, which becomes the new
  // head. The returned old head must be stored in that operand by the very next Emit, or the chain
  // breaks.
  uint16_t previous = emitter.LinkOperand(head, true);
  emitter.Emit(OP_CALL, 77, previous, AM_IMMCODE);
  EXPECT_EQ(head, 8);
  emitter.PatchChain(head, 5);  // a link-table reference
  EXPECT_EQ(At(6).operandB, 5);
  EXPECT_EQ(At(6).operandA, 77);
}

// Address 0 ends every chain: a forward jump that would be the very first
// instruction gets a NOP in front of it and is patched like any other.
TEST_F(EmitterTest, ForwardJumpAsTheFirstInstructionIsPatched) {
  emitter.BeginStatement();
  emitter.MarkNext();
  uint16_t head = 0;
  emitter.EmitLinked(OP_JMP, head);
  ASSERT_NE(head, 0);
  emitter.Emit(OP_END, 0, AM_NONE);
  uint16_t target = emitter.CodeLength();
  emitter.PatchChain(head);

  // The NOP takes the pending flags in place of the jump, so the statement still begins at address
  // 0.
  Instruction first = At(0);
  EXPECT_EQ(first.opcode, OP_NOP);
  EXPECT_EQ(first.modeByte, AM_NONE | STMT_FLAG | MARK_FLAG);  // the statement starts there
  Instruction jump = At(6);
  EXPECT_EQ(jump.opcode, OP_JMP);
  EXPECT_EQ(jump.operandA, target);
  EXPECT_EQ(jump.modeByte, AM_IMMCODE);
}

TEST_F(EmitterTest, OperandPositionNeverReturnsZero) {
  // The NOP is inserted for operand B as well, giving 6 + 2. The second call finds code present,
  // adds nothing and returns 6.
  EXPECT_EQ(emitter.OperandPosition(true), 8);  // emits the NOP
  EXPECT_EQ(emitter.OperandPosition(false), 6);
  EXPECT_EQ(emitter.CodeLength(), 6);
}

TEST_F(EmitterTest, BrokenChainsReportBackchainAndStop) {
  // Links must lead to ever lower addresses. The target 12 lies inside the code and is wrong only
  // in its direction; a word naming itself would otherwise be followed forever.
  const struct {
    const char* what;
    uint16_t link;  // stored in the waiting word at 6
  } cases[] = {
      {"points forward", 12},
      {"points at itself", 6},
  };
  for (const auto& c : cases) {
    CodeEmitter local(16);
    // Moves the jump to 6, since a chain head of 0 would mean an empty chain.
    local.Emit(OP_NOP, 0, AM_NONE);
    local.Emit(OP_JMP, c.link, AM_IMMCODE);
    local.Emit(OP_NOP, 0, AM_NONE);
    source.reports.clear();
    local.PatchChain(6, 100);
    EXPECT_EQ(source.reports, (std::vector<Diagnostic>{{1018, "BACKCHAIN"}})) << c.what;
  }
  CodeEmitter outside(16);
  outside.Emit(OP_NOP, 0, AM_NONE);
  source.reports.clear();
  outside.PatchChain(200, 1);  // head beyond the code
  EXPECT_EQ(source.reports, (std::vector<Diagnostic>{{1018, "BACKCHAIN"}}));
}

TEST_F(EmitterTest, EmptyChainOrDeadCodeChangesNothing) {
  emitter.Emit(OP_JMP, 0, AM_IMMCODE);
  emitter.PatchChain(0, 99);
  EXPECT_EQ(At(0).operandA, 0);
  CodeEmitter empty(16);
  // With no code at all, a head of 6 is ignored without a report, unlike the head beyond existing
  // code in the test above. The limit test ends with the same length 0.
  empty.PatchChain(6, 99);
  EXPECT_TRUE(source.reports.empty());
}

TEST_F(EmitterTest, CodeBeyondTheLimitReports1052Once) {
  // 63488 bytes fit with granularity 2048; the next growth step would not.
  const int fitting = 63488 / INSTRUCTION_SIZE;  // 10581 instructions, 63486 bytes
  // Each emit up to here must succeed. One more would need 63492 bytes, past the 63488 available.
  for (int i = 0; i < fitting; ++i) ASSERT_TRUE(emitter.Emit(OP_NOP, 0, AM_NONE));
  EXPECT_EQ(emitter.CodeLength(), 63486);
  EXPECT_FALSE(emitter.Emit(OP_NOP, 0, AM_NONE));
  EXPECT_FALSE(emitter.Emit(OP_NOP, 0, AM_NONE));
  EXPECT_FALSE(emitter.EmitWord(1));
  // Three refused writes, EmitWord among them, leave a single report.
  EXPECT_EQ(source.reports, (std::vector<Diagnostic>{{1052, ""}}));
  // The code is given up as a whole, not cut at the limit.
  EXPECT_EQ(emitter.CodeLength(), 0);
  // The pool is a buffer of its own and still works.
  EXPECT_TRUE(emitter.Pool().AppendWord(1));
}

}  // namespace
