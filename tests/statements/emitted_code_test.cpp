// The instruction sequences of the statements whose layout the machine
// relies on: jump tables, CASE tests, the SELECT ending, label jumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/instruction.h"
#include "common/memory_access.h"
#include "common/module_view.h"
#include "common/opcodes.h"
#include "compiler/driver/compile_job.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

struct Op {
  uint8_t opcode;
  uint16_t a, b;
  uint16_t address;
};

// The code of a program as instructions (inline table words read as parts
// of instructions are not decoded further).
std::vector<Op> compileToCode(const std::string& source, std::vector<uint8_t>* bytes = nullptr) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  harness.options().lineNumbers = 0;
  PROGRAMIMAGE* image = harness.compile(source);
  EXPECT_NE(image, nullptr);
  std::vector<Op> ops;
  if (image == nullptr) return ops;
  const unsigned char* code = image->module->code();
  uint16_t size = image->module->codeSize();
  if (bytes) bytes->assign(code, code + size);
  for (uint16_t at = 0; at + INSTRUCTION_SIZE <= size; at += INSTRUCTION_SIZE) {
    ops.push_back({code[at + 4], load<uint16_t>(code + at), load<uint16_t>(code + at + 2), at});
  }
  return ops;
}

std::vector<Op> withOpcode(const std::vector<Op>& ops, uint8_t opcode) {
  std::vector<Op> found;
  for (const Op& op : ops)
    if (op.opcode == opcode) found.push_back(op);
  return found;
}

// One word per label after the table instruction, padded with 0xFFFF to a
// whole instruction; operandA is the address after the padding.
TEST(EmittedCode, OnGosubTableIsPaddedToWholeInstructions) {
  struct Case {
    const char* source;
    uint16_t labels, paddedBytes;
  };
  const Case cases[] = {
      {"ON N GOSUB 10, 20, 10\n10 A = 1\n20 A = 2\n", 3, 6},
      {"ON N GOSUB 10, 20\n10 A = 1\n20 A = 2\n", 2, 6},
      {"ON N GOTO 10, 20, 10, 20\n10 A = 1\n20 A = 2\n", 4, 12},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::vector<Op> ops = compileToCode(c.source, &bytes);
    std::vector<Op> tables = withOpcode(ops, OP_ONGOSUB);
    if (tables.empty()) tables = withOpcode(ops, OP_ONGOTO);
    ASSERT_EQ(tables.size(), 1u) << c.source;
    const Op& table = tables[0];
    uint16_t words = table.address + INSTRUCTION_SIZE;
    EXPECT_EQ(table.b, c.labels) << c.source;
    EXPECT_EQ(table.a, words + c.paddedBytes) << c.source;
    for (uint16_t at = words + 2 * c.labels; at < table.a; at += 2)
      EXPECT_EQ(load<uint16_t>(&bytes[at]), 0xFFFF) << c.source;
    // Label 10 is the first store after the table, 20 the second.
    std::vector<uint16_t> stores;
    for (const Op& op : ops)
      if (op.address >= table.a && (op.opcode & 0xF8) == OP_ST) stores.push_back(op.address);
    ASSERT_EQ(stores.size(), 2u) << c.source;
    for (uint16_t i = 0; i < c.labels; ++i) {
      uint16_t target = load<uint16_t>(&bytes[words + 2 * i]);
      uint16_t store = stores[i % 2];
      uint16_t previous = i % 2 == 0 ? table.a : stores[0] + INSTRUCTION_SIZE;
      EXPECT_TRUE(target >= previous && target <= store) << c.source << " label " << i;
    }
  }
}

TEST(EmittedCode, CaseItemsAreTestsIntoTheSameBody) {
  std::vector<Op> ops = compileToCode(
      "SELECT CASE X\nCASE 1, 3 TO 5, IS > 10\nY = 1\nCASE ELSE\nY = 2\nEND SELECT\n");
  std::vector<Op> tests = withOpcode(ops, OP_CASE);
  ASSERT_EQ(tests.size(), 4u);
  EXPECT_EQ(tests[0].b, CASE_EQ);
  EXPECT_EQ(tests[1].b, CASE_RANGE);
  EXPECT_EQ(tests[2].b, CASE_GT);
  EXPECT_EQ(tests[3].b, CASE_ALWAYS);
  EXPECT_EQ(tests[0].a, tests[1].a);
  EXPECT_EQ(tests[1].a, tests[2].a);
  // The range pushes its lower bound as a double before the upper bound.
  EXPECT_EQ(withOpcode(ops, OP_PUSH + DT_DOUBLE).size(), 1u);
}

// Without CASE ELSE the path where nothing matched ends the SELECT too: the
// last test is CASE always, jumping to the instruction after it, where the
// bodies' jumps to the end also land.
TEST(EmittedCode, SelectWithoutCaseElseEndsWithAlwaysTest) {
  std::vector<Op> ops =
      compileToCode("SELECT CASE X\nCASE 1\nY = 1\nCASE 2\nY = 2\nEND SELECT\nZ = 1\n");
  std::vector<Op> tests = withOpcode(ops, OP_CASE);
  ASSERT_EQ(tests.size(), 3u);
  const Op& last = tests.back();
  EXPECT_EQ(last.b, CASE_ALWAYS);
  EXPECT_EQ(last.a, last.address + INSTRUCTION_SIZE);
  for (const Op& jump : withOpcode(ops, OP_JMP)) {
    EXPECT_TRUE(jump.a == last.address || jump.a == last.address + INSTRUCTION_SIZE ||
                jump.a > tests[0].address)
        << jump.address;
  }
}

TEST(EmittedCode, ThenLabelElseLabelAreTwoJumps) {
  std::vector<Op> ops = compileToCode("IF A THEN 100 ELSE 200\n100 X = 1\n200 X = 2\n");
  std::vector<Op> jt = withOpcode(ops, OP_JT), jmp = withOpcode(ops, OP_JMP);
  ASSERT_EQ(jt.size(), 1u);
  ASSERT_EQ(jmp.size(), 1u);
  EXPECT_EQ(jmp[0].address, jt[0].address + INSTRUCTION_SIZE);
  EXPECT_TRUE(withOpcode(ops, OP_JF).empty());
  EXPECT_EQ(jt[0].a, jmp[0].address + INSTRUCTION_SIZE);
  EXPECT_GT(jmp[0].a, jt[0].a);
}

TEST(EmittedCode, EndJumpsToTheSingleFinalEnd) {
  std::vector<Op> ops = compileToCode("IF A THEN END\nSTOP\nX = 1\n");
  std::vector<Op> ends = withOpcode(ops, OP_END);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].address, ops.back().address);
  std::vector<Op> jumps = withOpcode(ops, OP_JMP);
  ASSERT_EQ(jumps.size(), 2u);
  for (const Op& jump : jumps) EXPECT_EQ(jump.a, ends[0].address);
}

// Compiled again from the recorded token stream, every control-flow form
// yields the same code (labels, line-number labels and ELSE come back as
// the same tokens). A replayed stream carries no source lines: its line
// number is always 0, so even under recorded line numbers the replay emits
// no LINE instruction and its code is that of a compile without them.
TEST(EmittedCode, RecompileFromTokenStreamGivesSameCode) {
  const char* source =
      "FOR I = 1 TO 3\n SELECT CASE I\n CASE 1, 2 TO 3\n  GOSUB 100\n END SELECT\nNEXT\n"
      "DO WHILE J < 2 : J = J + 1 : LOOP\nIF A THEN 100 ELSE X = 1\nON J GOTO Done, 100\n"
      "Done: END\n100 RETURN\n";
  std::vector<uint8_t> withoutLines;
  compileToCode(source, &withoutLines);
  ASSERT_FALSE(withoutLines.empty());
  auto codeOf = [](const PROGRAMIMAGE* image) {
    return std::vector<uint8_t>(image->module->code(),
                                image->module->code() + image->module->codeSize());
  };
  auto lineInstructions = [](const std::vector<uint8_t>& code) {
    int count = 0;
    for (size_t at = 0; at + INSTRUCTION_SIZE <= code.size(); at += INSTRUCTION_SIZE)
      count += code[at + 4] == OP_LINE;
    return count;
  };
  for (uint16_t lineNumbers : {0, 1}) {
    CompileHarness harness;
    harness.options().warningLevel = 0;
    harness.options().lineNumbers = lineNumbers;
    PROGRAMIMAGE* image = harness.compile(source);
    ASSERT_NE(image, nullptr) << lineNumbers;
    std::vector<uint8_t> first = codeOf(image);
    EXPECT_EQ(lineInstructions(first) > 0, lineNumbers != 0) << lineNumbers;
    PROGRAMIMAGE* again = harness.recompile(image);
    ASSERT_NE(again, nullptr) << lineNumbers;
    EXPECT_TRUE(harness.diagnostics().empty()) << lineNumbers;
    EXPECT_EQ(tokenStream(again)[1], lineNumbers);  // replayed under the recorded option
    EXPECT_EQ(codeOf(again), withoutLines) << lineNumbers;
  }
}

}  // namespace
}  // namespace mirel::test
