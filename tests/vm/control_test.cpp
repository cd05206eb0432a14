// Jumps, GOSUB, ON GOTO/GOSUB and SELECT CASE.
#include <gtest/gtest.h>

#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// ON n GOTO/GOSUB with three targets; each target stores its number at 0.
// Returns the number stored (0: continued after the table) and the error.
std::pair<int, short> onJump(uint8_t op, double n, int* after = nullptr) {
  Assembler a;
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(n));
  // Operand A is the address to continue at and operand B the number of targets. A stays 0 until
  // the code after the table has an address.
  uint16_t on = a.emit(op, AM_IMM, 0, 3);
  a.word(0), a.word(0), a.word(0);
  a.align();
  uint16_t next = a.here();
  a.patchA(on, next);
  // After the table: count how often execution came here (at 2).
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 2);
  a.emit(OP_END);
  uint16_t targets[3];
  for (int i = 0; i < 3; ++i) {
    // The targets lie behind the END above, so execution reaches them only through the table.
    targets[i] = a.emit(OP_LDIMM, AM_IMM, uint16_t(i + 1));
    a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
    // A GOSUB target must RETURN so that the code after the table runs. A GOTO target ends the
    // program, which leaves the counter at 2 untouched.
    a.emit(op == OP_ONGOSUB ? OP_RETURN : OP_END, AM_IMMCODE, 0);
  }
  // The table words follow the 6-byte ON instruction: with ON at 6, the address of target 2 goes
  // into the word at 6 + 6 + 2 = 14.
  for (int i = 0; i < 3; ++i) a.patchWord(uint16_t(on + 6 + 2 * i), targets[i]);
  short error = runProgram(a);
  if (after) *after = a.dataInt(2);
  return {a.dataInt(0), error};
}

}  // namespace

TEST(OnGoto, BoundsContinueAfterTheTable) {
  // 0 and 4 select no target but are still legal, while -1 and 256 are out of range and give error
  // 5. 2.9 selects target 2, where rounding would select 3.
  const struct {
    double n;
    int target;
    short error;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}, {4, 0, 0}, {2.9, 2, 0}, {-1, 0, 5}, {256, 0, 5}};
  for (const auto& c : cases) {
    auto [target, error] = onJump(OP_ONGOTO, c.n);
    EXPECT_EQ(target, c.target) << c.n;
    EXPECT_EQ(error, c.error) << c.n;
  }
}

TEST(OnGosub, ReturnContinuesAfterTheTable) {
  int after = 0;
  auto [target, error] = onJump(OP_ONGOSUB, 2, &after);
  EXPECT_EQ(target, 2);
  EXPECT_EQ(error, 0);
  // Exactly one pass: RETURN lands on the INC behind the table, and END follows it.
  EXPECT_EQ(after, 1);
}

TEST(Gosub, ReturnWithLabelPopsAndJumps) {
  Assembler a;
  uint16_t call = a.emit(OP_GOSUB, AM_IMMCODE, 0);
  a.emit(OP_LDIMM, AM_IMM, 99);  // skipped: RETURN goes to the label
  a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
  uint16_t label = a.emit(OP_END);
  // The RETURN is emitted behind END, so only the GOSUB gets there. Its nonzero operand is the
  // label; with 0 it would go back to the LDIMM and store 99.
  a.patchA(call, a.emit(OP_RETURN, AM_IMMCODE, label));
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataInt(0), 0);
  // The stack grows down from 1024, so this shows that the return address was popped although the
  // jump did not use it.
  EXPECT_EQ(vm->sp, 1024);
  delete vm;
}

// SELECT over the string at data 0; CASE bodies store their number at 8.
struct SelectProgram {
  Assembler a;
  std::vector<uint16_t> exits;
  void select(const char* value) {
    a.emit(OP_LD + DT_STRING, AM_CONST, a.constString(value));
    a.emit(OP_SELECT);
  }
  // CASE v: on a match jump to the body, else fall through to the next test.
  void caseIs(const char* v, uint16_t relation, uint16_t bodyLabel) {
    a.emit(OP_LD + DT_STRING, AM_CONST, a.constString(v));
    a.emit(OP_CASE, AM_IMMCODE, bodyLabel, relation);
  }
};

TEST(Select, StringRangesAndNesting) {
  const struct {
    const char* outer;
    const char* inner;
    int outerCase, innerCase;
  } cases[] = {
      {"c", "x", 1, 1},
      {"d", "y", 1, 2},
      {"e", "x", 2, 1},
      {"b", "z", 1, 3},
  };
  for (const auto& c : cases) {
    Assembler a;
    // SELECT outer: CASE "b" TO "d" -> 1, CASE ELSE -> 2; inside each body a SELECT
    // of inner: CASE "x" -> 1, CASE "y" -> 2, no match -> 3 (the CASE 7 end).
    a.emit(OP_LD + DT_STRING, AM_CONST, a.constString(c.outer));
    a.emit(OP_SELECT);
    a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("b"));
    // A range takes its lower bound from the stack and its upper bound from the accumulator, so
    // "b" must be pushed before "d" is loaded.
    a.emit(OP_PUSH + DT_STRING, AM_ACC);
    a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("d"));
    uint16_t range = a.emit(OP_CASE, AM_IMMCODE, 0, CASE_RANGE);
    uint16_t other = a.emit(OP_CASE, AM_IMMCODE, 0, CASE_ALWAYS);
    uint16_t bodies[2];
    std::vector<uint16_t> toEnd;
    // The inner SELECT is emitted once per outer body, so it runs while the outer one has just
    // matched, by range or by ELSE.
    for (int k = 0; k < 2; ++k) {
      bodies[k] = a.emit(OP_LDIMM, AM_IMM, uint16_t(k + 1));
      a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
      a.emit(OP_LD + DT_STRING, AM_CONST, a.constString(c.inner));
      a.emit(OP_SELECT);
      a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("x"));
      uint16_t x = a.emit(OP_CASE, AM_IMMCODE, 0, CASE_EQ);
      a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("y"));
      uint16_t y = a.emit(OP_CASE, AM_IMMCODE, 0, CASE_EQ);
      // This test catches "z" and also closes the inner SELECT; falling out without a match would
      // leave its saved slots on the stack.
      uint16_t none = a.emit(OP_CASE, AM_IMMCODE, 0, CASE_ALWAYS);
      uint16_t ib[3];
      std::vector<uint16_t> innerEnd;
      for (int j = 0; j < 3; ++j) {
        ib[j] = a.emit(OP_LDIMM, AM_IMM, uint16_t(j + 1));
        a.emit(OP_ST + DT_INTEGER, AM_DATA, 2);
        // Each inner body jumps over those after it; otherwise "x" would run on and end with 3
        // stored.
        innerEnd.push_back(a.emit(OP_JMP, AM_IMMCODE, 0));
      }
      a.patchA(x, ib[0]);
      a.patchA(y, ib[1]);
      a.patchA(none, ib[2]);
      // This is the address of the outer body's own exit jump, emitted just below.
      uint16_t endInner = a.here();
      for (uint16_t j : innerEnd) a.patchA(j, endInner);
      toEnd.push_back(a.emit(OP_JMP, AM_IMMCODE, 0));
    }
    a.patchA(range, bodies[0]);
    a.patchA(other, bodies[1]);
    uint16_t end = a.emit(OP_END);
    for (uint16_t j : toEnd) a.patchA(j, end);
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), 0);
    EXPECT_EQ(a.dataInt(0), c.outerCase) << c.outer;
    EXPECT_EQ(a.dataInt(2), c.innerCase) << c.inner;
    EXPECT_EQ(vm->sp, 1024) << "the stack is as before the SELECT";
    EXPECT_EQ(vm->selectType, DT_DOUBLE) << "the outermost selector is restored";
    delete vm;
  }
}

TEST(Select, NumericRelations) {
  // The selector is the left operand: 3 CASE_LE 4 asks whether 3 <= 4. CASE_ALWAYS matches
  // whatever value is loaded, here 9.
  const struct {
    double s;
    uint16_t relation;
    double v;
    bool match;
  } cases[] = {{3, CASE_EQ, 3, true},    {3, CASE_NE, 3, false}, {3, CASE_LE, 4, true},
               {3, CASE_GE, 4, false},   {3, CASE_LT, 3, false}, {3, CASE_GT, 2, true},
               {3, CASE_ALWAYS, 9, true}};
  for (const auto& c : cases) {
    Assembler a;
    a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(c.s));
    a.emit(OP_SELECT);
    a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(c.v));
    uint16_t cs = a.emit(OP_CASE, AM_IMMCODE, 0, c.relation);
    // A failed test falls through to this END, so data 0 keeps its 0.
    a.emit(OP_END);
    a.patchA(cs, a.emit(OP_LDIMM, AM_IMM, 1));
    a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
    a.emit(OP_END);
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), 0);
    EXPECT_EQ(a.dataInt(0), c.match ? 1 : 0) << c.s << " " << c.relation << " " << c.v;
    // Without a match the SELECT stays open: its two saved slots are on the stack.
    EXPECT_EQ(vm->sp, c.match ? 1024 : 1024 - 10);
    delete vm;
  }
}

TEST(Select, NumericRangePopsTheLowerBound) {
  // One value below the range, both bounds, which count as inside, and one value above.
  for (double s : {1.0, 2.0, 5.0, 6.0}) {
    Assembler a;
    a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(s));
    a.emit(OP_SELECT);
    a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(2));
    a.emit(OP_PUSH + DT_DOUBLE, AM_ACC);
    a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(5));
    uint16_t cs = a.emit(OP_CASE, AM_IMMCODE, 0, CASE_RANGE);
    // For 1 and 6 this closes the SELECT and goes straight to END, past the body.
    uint16_t none = a.emit(OP_CASE, AM_IMMCODE, 0, CASE_ALWAYS);
    uint16_t body = a.emit(OP_LDIMM, AM_IMM, 1);
    a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
    uint16_t end = a.emit(OP_END);
    a.patchA(cs, body);
    a.patchA(none, end);
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), 0);
    EXPECT_EQ(a.dataInt(0), s >= 2 && s <= 5) << s;
    // A lower bound left behind by a failed range test would show here as 8 bytes, with sp at
    // 1016.
    EXPECT_EQ(vm->sp, 1024) << s;
    delete vm;
  }
}
