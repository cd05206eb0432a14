// The instruction sequences of DIM, REDIM, DATA and procedure frames, and
// runs of procedures that check the stack and the C++ heap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/instruction.h"
#include "common/memory_access.h"
#include "common/module_view.h"
#include "common/opcodes.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"
#include "tests/runtime/heap_counter.h"
#include "tests/statements/program_runner.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

// Compiles small BASIC programs and checks the instructions they become, then runs others to check
// the stack and the heap. The sequence tests go through compileToCode, which turns a source text
// into a list of Op values that can be compared with ==. An Op keeps the first operand word, the
// opcode and the addressing mode; the second operand word is left out, so the call test reads that
// from the raw code itself. The two run tests execute whole programs, one through ProgramRunner
// and one on a VM of its own, because their subject is state left behind and not code.
struct Op {
  uint8_t opcode;
  uint16_t a;
  uint8_t mode;
  bool operator==(const Op&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Op& op) {
  return out << "{" << int(op.opcode) << "," << op.a << "," << int(op.mode) << "}";
}

// The instructions of a program, without the final END.
std::vector<Op> compileToCode(const std::string& source) {
  // The image is read while this harness is alive, and only copied values leave the function. Line
  // numbers are off so that no LINE instructions appear between the expected ones.
  CompileHarness harness;
  harness.options().warningLevel = 0;
  harness.options().lineNumbers = 0;
  PROGRAMIMAGE* image = harness.compile(source);
  EXPECT_NE(image, nullptr) << source;
  std::vector<Op> ops;
  // EXPECT_NE records the failure without stopping, so a failed compile has to leave here before
  // the image is dereferenced. The caller then gets an empty list.
  if (image == nullptr) return ops;
  const unsigned char* code = image->module->code();
  uint16_t size = image->module->codeSize();
  for (uint16_t at = 0; at + INSTRUCTION_SIZE <= size; at += INSTRUCTION_SIZE) {
    // An instruction holds its first operand word at offset 0, the second at 2, the opcode at 4
    // and the mode byte at 5. Bits of the mode byte outside MODE_MASK are dropped and so cannot
    // make a comparison fail.
    ops.push_back({code[at + 4], load<uint16_t>(code + at), uint8_t(code[at + 5] & MODE_MASK)});
  }
  if (!ops.empty() && ops.back().opcode == OP_END) ops.pop_back();
  return ops;
}

// Typed opcodes are a base plus a type code; this one pushes an INTEGER immediate.
constexpr uint8_t PUSHI = OP_PUSHI + DT_INTEGER;

TEST(DeclarationCode, DimPushesBoundsSizeCountAndClassTable) {
  struct Case {
    const char* source;
    std::vector<Op> expected;
  };
  // Each dimension pushes its upper bound and then its lower one, and the element size and
  // dimension count follow. B%(1 TO 5, 2) therefore gives 2, 0, 5, 1, then size 2 and count 2. In
  // the last case the array sits at data address 8 because the DOUBLE N fills bytes 0 to 7.
  const Case cases[] = {
      // OPTION BASE 0: upper 10, lower 0, element size, one dimension.
      {"DIM A(10)\n",
       {{PUSHI, 10, AM_IMM},
        {PUSHI, 0, AM_IMM},
        {PUSHI, 8, AM_IMM},
        {PUSHI, 1, AM_IMM},
        {OP_LDIMM, 0, AM_IMM},
        {OP_DIM + DT_DOUBLE, 0, AM_DATA}}},
      // The last dimension first: 2 and the base, then 5 and 1.
      {"DIM B%(1 TO 5, 2)\n",
       {{PUSHI, 2, AM_IMM},
        {PUSHI, 0, AM_IMM},
        {PUSHI, 5, AM_IMM},
        {PUSHI, 1, AM_IMM},
        {PUSHI, 2, AM_IMM},
        {PUSHI, 2, AM_IMM},
        {OP_LDIMM, 0, AM_IMM},
        {OP_DIM + DT_INTEGER, 0, AM_DATA}}},
      // Fixed-length string elements are as long as declared.
      {"DIM S(3) AS STRING * 12\n",
       {{PUSHI, 3, AM_IMM},
        {PUSHI, 0, AM_IMM},
        {PUSHI, 12, AM_IMM},
        {PUSHI, 1, AM_IMM},
        {OP_LDIMM, 0, AM_IMM},
        {OP_DIM + DT_FIXSTRING, 0, AM_DATA}}},
      // REDIM frees the array first; a declaration with () emits nothing.
      {"DIM D&()\nREDIM D&(4)\n",
       {{OP_ERASE, 0, AM_DATA},
        {PUSHI, 4, AM_IMM},
        {PUSHI, 0, AM_IMM},
        {PUSHI, 4, AM_IMM},
        {PUSHI, 1, AM_IMM},
        {OP_LDIMM, 0, AM_IMM},
        {OP_DIM + DT_LONG, 0, AM_DATA}}},
      // A bound known at run time goes through the accumulator as an INTEGER.
      {"N = 3\nDIM V%(N)\n",
       {{OP_LD + DT_DOUBLE, 2, AM_CONST},
        {OP_ST + DT_DOUBLE, 0, AM_DATA},
        {OP_LD + DT_DOUBLE, 0, AM_DATA},
        {OP_PUSH + DT_INTEGER, 0, AM_ACC},
        {PUSHI, 0, AM_IMM},
        {PUSHI, 2, AM_IMM},
        {PUSHI, 1, AM_IMM},
        {OP_LDIMM, 0, AM_IMM},
        {OP_DIM + DT_INTEGER, 8, AM_DATA}}},
  };
  for (const Case& c : cases) EXPECT_EQ(compileToCode(c.source), c.expected) << c.source;
}

// Number literals are doubles; words and quoted texts strings; an empty item
// the INTEGER 0.
TEST(DeclarationCode, DataItemsBecomeDataInstructions) {
  std::vector<Op> ops = compileToCode("DATA 1, 70000, -2.5, abc, , \"q\"\n");
  // The size is asserted because the lines below index the list. Six items must give six
  // instructions, so the empty item between the commas keeps its place.
  ASSERT_EQ(ops.size(), 6u);
  for (int i : {0, 1, 2}) EXPECT_EQ(ops[i].opcode, OP_DATA + DT_DOUBLE) << i;
  EXPECT_EQ(ops[3].opcode, OP_DATA + DT_STRING);
  EXPECT_EQ(ops[4], (Op{OP_DATA + DT_INTEGER, 0, AM_IMM}));
  EXPECT_EQ(ops[5].opcode, OP_DATA + DT_STRING);
}

// The bytes RET removes are the bytes the call pushed, for every mix of
// by-value and by-reference parameters.
TEST(DeclarationCode, ReturnRemovesWhatTheCallPushed) {
  struct Case {
    const char* header;
    const char* call;
    uint16_t bytes;
  };
  // A by-reference parameter counts 4 bytes whatever its type; a by-value one counts 2 for
  // INTEGER, 4 for LONG, 8 for DOUBLE and 6 for a string. The fifth case is thus 6 + 4 + 4 = 14.
  const Case cases[] = {
      {"SUB S (A%, B#, C$)", "S 1, 2, \"x\"", 12},
      {"SUB S (BYVAL A%)", "S 1", 2},
      {"SUB S (BYVAL A&, B%)", "S 1, 2", 8},
      {"SUB S (A#, BYVAL B#, BYVAL C%)", "S 1, 2, 3", 14},
      {"SUB S (BYVAL A$, B$, BYVAL C&)", "S \"a\", \"b\", 3", 14},
      {"SUB S ()", "S", 0},
  };
  for (const Case& c : cases) {
    std::string source = std::string(c.header) + "\nEND SUB\n" + c.call + "\n";
    std::vector<Op> ops = compileToCode(source);
    // No case expects 0xFFFF, so a RET or CALL that is not found fails the comparison.
    uint16_t ret = 0xFFFF, call = 0xFFFF;
    for (const Op& op : ops) {
      if (op.opcode == OP_RET) ret = op.a;
    }
    // Compiled a second time because the byte count of a call is in the second operand word, which
    // Op does not hold.
    CompileHarness harness;
    harness.options().lineNumbers = 0;
    PROGRAMIMAGE* image = harness.compile(source);
    ASSERT_NE(image, nullptr);
    const unsigned char* code = image->module->code();
    for (uint16_t at = 0; at + INSTRUCTION_SIZE <= image->module->codeSize();
         at += INSTRUCTION_SIZE) {
      // Only calls with bit 0 of the first operand word clear are considered.
      if (code[at + 4] == OP_CALL && (load<uint16_t>(code + at) & 1) == 0) {
        call = load<uint16_t>(code + at + 2);
      }
    }
    EXPECT_EQ(ret, c.bytes) << c.header;
    EXPECT_EQ(call, c.bytes) << c.header;
  }
}

TEST(ProcedureRun, RecursionLeavesTheStackAsItWas) {
  ProgramRunner runner;
  std::string why;
  ASSERT_TRUE(
      runner.run("DEF FNTwice# (X#, N%) = X# * N%\n"
                 "FUNCTION Fib& (N%)\n"
                 "  IF N% < 2 THEN Fib& = N% ELSE Fib& = Fib&(N% - 1) + Fib&(N% - 2)\n"
                 "END FUNCTION\n"
                 "SUB Count (BYVAL Depth%, Total&)\n"
                 "  Total& = Total& + 1\n"
                 "  IF Depth% > 0 THEN Count Depth% - 1, Total&\n"
                 "END SUB\n"
                 "R& = Fib&(15)\n"
                 "T& = 0: Count 200, T&\n"
                 "D# = FNTwice#(1.5, 4)\n",
                 why))
      << why;
  EXPECT_EQ(runner.runResult(), 0);
  // Equal values show that the nested calls removed all they pushed, arguments included.
  EXPECT_EQ(runner.stackAfter(), runner.stackBefore());
  VariableValue value;
  ASSERT_TRUE(runner.read("R", value));
  EXPECT_EQ(std::get<double>(value), 610.0);
  ASSERT_TRUE(runner.read("T", value));
  // Count runs once for each depth from 200 down to 0, and Total& is passed by reference, so all
  // 201 calls add to the same T&.
  EXPECT_EQ(std::get<double>(value), 201.0);
  ASSERT_TRUE(runner.read("D", value));
  EXPECT_EQ(std::get<double>(value), 6.0);
}

TEST(ProcedureRun, FunctionCallsDoNotAllocateOnTheHeap) {
  CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile(
      "FUNCTION Fib& (N%)\n"
      "  IF N% < 2 THEN Fib& = N% ELSE Fib& = Fib&(N% - 1) + Fib&(N% - 2)\n"
      "END FUNCTION\n"
      "FUNCTION Add# (BYVAL A#, B%)\n"
      "  Add# = A# + B%\n"
      "END FUNCTION\n"
      "DIM Cells&(100)\n"
      "FOR I% = 0 TO 100: Cells&(I%) = Fib&(10) + Add#(I%, 1): NEXT\n");
  ASSERT_NE(image, nullptr);
  PROGRAMIMAGE* list[] = {image};
  LoadError error;
  LoadedProgram* program = loadProgram(list, 1, nullptr, nullptr, error);
  ASSERT_NE(program, nullptr);
  {
    // The inner block destroys the machine before unloadProgram, since the machine works on the
    // module data of the loaded program.
    VM machine(nullptr, loadedModuleData(program, 0));
    uint64_t before = heapAllocations();
    ::operator delete(::operator new(8));  // the counter sees the heap
    // Proves that the counter notices an allocation; without this, a counter that never moved
    // would let the check after the run pass.
    ASSERT_EQ(heapAllocations(), before + 1);
    // Taken again so that the probe allocation is not charged to the run.
    before = heapAllocations();
    EXPECT_EQ(machine.RUN(), 0);
    // Covers the whole run: the DIM of Cells& as well as the 101 rounds of recursive and by-value
    // calls.
    EXPECT_EQ(heapAllocations(), before);
  }
  unloadProgram(program);
}

}  // namespace
}  // namespace mirel::test
