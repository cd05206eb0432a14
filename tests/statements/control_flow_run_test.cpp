// Small programs compiled from source and run: the values their variables
// hold afterwards show that each control-flow form jumps where it should.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/statements/program_runner.h"

namespace mirel::test {
namespace {

// Compiles small BASIC programs, runs them and compares the values left in their variables with a
// table. Each table row becomes one test, which builds its own runner, so no variable carries over
// from one program to the next. The test first needs the run to succeed, then checks the run
// result and the stack balance, and last reads the listed variables back by name. A wrong jump
// shows up as a wrong number, because the programs assign or count something different on each
// path.
struct Expected {
  // The name goes without its type suffix: the program's T% and I% are looked up as "T" and "I".
  const char* name;
  // Numbers of every BASIC type are compared as double, so the INTEGER T% of IntegerLoopVariable
  // is expected as 6.0.
  VariableValue value;
};

struct ProgramCase {
  const char* title;
  const char* source;
  // Only the variables listed here are checked. An expected 0.0 often means that a branch was not
  // taken: in BlockIfWithoutElseAllFalse both assignments to B are skipped, so B keeps the zero
  // that numeric variables start with.
  std::vector<Expected> expected;
};

// GoogleTest finds this operator through the namespace of ProgramCase and prints the title for a
// failing row instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ProgramCase& c) { return out << c.title; }

class ControlFlowRun : public testing::TestWithParam<ProgramCase> {};

TEST_P(ControlFlowRun, LeavesTheExpectedValues) {
  const ProgramCase& c = GetParam();
  ProgramRunner runner;
  std::string why;
  // A failed run ends the test here, since there would be no variables worth reading; the message
  // in why says what went wrong.
  ASSERT_TRUE(runner.run(c.source, why)) << why;
  EXPECT_EQ(runner.runResult(), 0);
  // Every SELECT, GOSUB and loop leaves the machine stack as it found it.
  EXPECT_EQ(runner.stackAfter(), runner.stackBefore());
  for (const Expected& e : c.expected) {
    VariableValue value;
    ASSERT_TRUE(runner.read(e.name, value)) << e.name;
    if (std::holds_alternative<double>(e.value)) {
      // The held type is asserted before std::get, which would throw on the wrong alternative and
      // hide which variable was at fault.
      ASSERT_TRUE(std::holds_alternative<double>(value)) << e.name;
      EXPECT_DOUBLE_EQ(std::get<double>(value), std::get<double>(e.value)) << e.name;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(value)) << e.name;
      EXPECT_EQ(std::get<std::string>(value), std::get<std::string>(e.value)) << e.name;
    }
  }
}

const ProgramCase kPrograms[] = {
    {"Assignment", "A = 2\nB = A * 3 + 1\n", {{"A", 2.0}, {"B", 7.0}}},
    {"BlockIfBranches",
     "FOR I = 1 TO 4\n"
     "IF I = 1 THEN\n R1 = 10\nELSEIF I = 2 THEN\n R2 = 20\nELSEIF I = 3 THEN\n R3 = 30\n"
     "ELSE\n R4 = 40\nEND IF\nNEXT I\n",
     {{"R1", 10.0}, {"R2", 20.0}, {"R3", 30.0}, {"R4", 40.0}}},
    {"BlockIfWithoutElseAllFalse",
     "A = 0\nIF A = 1 THEN\n B = 1\nELSEIF A = 2 THEN\n B = 2\nEND IF\nC = 3\n",
     {{"B", 0.0}, {"C", 3.0}}},
    {"SingleLineIf",
     "A = 1\nIF A THEN B = 1 ELSE B = 2\nIF A = 0 THEN C = 1 ELSE C = 2\n"
     "IF A THEN D = 1 : E = 1\nIF A = 0 THEN F = 1 : G = 1\n",
     {{"B", 1.0}, {"C", 2.0}, {"D", 1.0}, {"E", 1.0}, {"F", 0.0}, {"G", 0.0}}},
    {"ThenLabelElseLabel",
     "A = 0\nIF A THEN 100 ELSE 200\n100 X = 1\nGOTO 300\n200 X = 2\n300 Y = 3\n",
     {{"X", 2.0}, {"Y", 3.0}}},
    {"ThenStatementsElseLabel",
     "A = 1\nIF A THEN P = 1 ELSE 200\nQ = 1\n200 R = 1\n"
     "A = 0\nIF A THEN S = 1 ELSE 300\nT = 1\n300 U = 1\n",
     {{"P", 1.0}, {"Q", 1.0}, {"R", 1.0}, {"S", 0.0}, {"T", 0.0}, {"U", 1.0}}},
    {"ThenLabelElseStatements",
     "A = 1\nIF A THEN 100 ELSE P = 2\nQ = 1\n100 R = 1\n"
     "A = 0\nIF A THEN 200 ELSE S = 2\nT = 1\n200 U = 1\n",
     {{"P", 0.0}, {"Q", 0.0}, {"R", 1.0}, {"S", 2.0}, {"T", 1.0}, {"U", 1.0}}},
    {"ThenGotoElseGoto",
     "A = 1\nIF A THEN GOTO Yes ELSE GOTO No\nYes: R = 1\nGOTO Done\nNo: R = 2\nDone: Z = 1\n",
     {{"R", 1.0}, {"Z", 1.0}}},
    {"DoLoopForms",
     "N = 0\nDO WHILE N < 5\n N = N + 1\nLOOP\n"
     "M = 0\nDO UNTIL M >= 7\n M = M + 1\nLOOP\n"
     "K = 0\nDO\n K = K + 1\nLOOP WHILE K < 3\n"
     "L = 10\nDO\n L = L + 1\nLOOP UNTIL L > 2\n"
     "J = 0\nDO\n J = J + 1\n IF J = 4 THEN EXIT DO\nLOOP\n",
     {{"N", 5.0}, {"M", 7.0}, {"K", 3.0}, {"L", 11.0}, {"J", 4.0}}},
    {"DoWhileFalseAtOnce", "N = 9\nDO WHILE N < 5\n N = N + 1\nLOOP\n", {{"N", 9.0}}},
    {"WhileWend",
     "I = 0\nS = 0\nWHILE I < 4\n I = I + 1\n S = S + I\nWEND\n",
     {{"I", 4.0}, {"S", 10.0}}},
    {"ForLoops",
     "S = 0\nFOR I = 1 TO 10\n S = S + I\nNEXT I\n"
     "D = 0\nFOR J = 10 TO 1 STEP -1\n D = D * 10 + J MOD 10\nNEXT\n"
     "C = 0\nFOR K = 5 TO 1\n C = C + 1\nNEXT K\n"
     "H = 0\nFOR X = 0 TO 1 STEP 0.25\n H = H + 1\nNEXT X\n",
     {{"S", 55.0}, {"I", 11.0}, {"J", 0.0}, {"C", 0.0}, {"K", 5.0}, {"H", 5.0}, {"X", 1.25}}},
    {"IntegerLoopVariable",
     "T% = 0\nFOR I% = 1 TO 3\n T% = T% + I%\nNEXT I%\n",
     {{"T", 6.0}, {"I", 4.0}}},
    {"NestedLoopsAndExitFor",
     "C = 0\nFOR I = 1 TO 3\n FOR J = 1 TO 3\n  IF J > I THEN EXIT FOR\n  C = C + 1\n NEXT J\n"
     "NEXT I\n",
     {{"C", 6.0}}},
    {"ExitDoFromInsideFor",
     "N = 0\nDO\n FOR I = 1 TO 10\n  N = N + 1\n  IF N = 5 THEN EXIT DO\n NEXT I\nLOOP\nE = 1\n",
     {{"N", 5.0}, {"I", 5.0}, {"E", 1.0}}},
    {"SelectNumbers",
     "FOR I = 0 TO 12\n SELECT CASE I\n CASE 1\n  A = A + 1\n CASE 2, 4\n  B = B + 1\n"
     " CASE 5 TO 7\n  C = C + 1\n CASE IS > 10\n  D = D + 1\n CASE ELSE\n  E = E + 1\n"
     " END SELECT\nNEXT I\n",
     {{"A", 1.0}, {"B", 2.0}, {"C", 3.0}, {"D", 2.0}, {"E", 5.0}}},
    {"SelectWithoutElseNoMatch",
     "N = 0\nFOR I = 1 TO 50\n SELECT CASE I\n CASE 1000\n  N = N + 1\n END SELECT\nNEXT I\n"
     "Z = 1\n",
     {{"N", 0.0}, {"Z", 1.0}}},
    {"SelectStrings",
     "S$ = \"pear\"\nSELECT CASE S$\nCASE \"apple\"\n R = 1\nCASE \"orange\", \"pear\"\n R = 2\n"
     "CASE ELSE\n R = 3\nEND SELECT\n"
     "T$ = \"m\"\nSELECT CASE T$\nCASE \"a\" TO \"f\"\n Q = 1\nCASE \"g\" TO \"p\"\n Q = 2\n"
     "END SELECT\n"
     "U$ = \"zz\"\nSELECT CASE U$\nCASE \"a\"\n W = 1\nEND SELECT\n",
     {{"R", 2.0}, {"Q", 2.0}, {"W", 0.0}}},
    {"NestedSelectRestoresOuterSelector",
     "A = 1\nB = 2\nSELECT CASE A\nCASE 1\n SELECT CASE B\n CASE 2\n  R = 1\n END SELECT\n"
     " SELECT CASE B\n CASE 9\n  R = 99\n END SELECT\nCASE 2\n R = 2\nEND SELECT\n",
     {{"R", 1.0}}},
    {"SelectIsRelations",
     "FOR I = 1 TO 6\n SELECT CASE I\n CASE IS < 2\n  A = A + 1\n CASE IS <= 3\n  B = B + 1\n"
     " CASE IS = 4\n  C = C + 1\n CASE IS <> 6\n  D = D + 1\n CASE IS >= 6\n  E = E + 1\n"
     " END SELECT\nNEXT\n",
     {{"A", 1.0}, {"B", 2.0}, {"C", 1.0}, {"D", 1.0}, {"E", 1.0}}},
    {"GosubReturn",
     "N = 0\nGOSUB Add\nGOSUB Add\nGOTO Done\nAdd:\n N = N + 5\nRETURN\nDone: M = N\n",
     {{"N", 10.0}, {"M", 10.0}}},
    {"ReturnToLabel", "GOSUB 100\n50 R = 1\nEND\n100 RETURN 200\n200 R = 2\n", {{"R", 2.0}}},
    {"OnGotoBounds",
     "FOR I = 0 TO 4\n ON I GOTO 10, 20, 30\n R = R + 1000\n GOTO 90\n"
     "10 R = R + 1\n GOTO 90\n20 R = R + 10\n GOTO 90\n30 R = R + 100\n90 NEXT I\n",
     {{"R", 2111.0}}},
    {"OnGosub",
     "FOR I = 1 TO 3\n ON I GOSUB A, B, C\nNEXT I\nEND\nA: R = R + 1\nRETURN\n"
     "B: R = R + 10\nRETURN\nC: R = R + 100\nRETURN\n",
     {{"R", 111.0}}},
    {"EndStopsTheProgram", "A = 1\nEND\nA = 2\n", {{"A", 1.0}}},
    {"StopInsideLoop", "FOR I = 1 TO 10\n IF I = 3 THEN STOP\nNEXT\n", {{"I", 3.0}}},
    {"LineNumbersAndLabelsAsTargets",
     "10 A = 1\n20 IF A < 4 THEN A = A + 1 : GOTO 20\nLoopEnd: B = A\n",
     {{"A", 4.0}, {"B", 4.0}}},
    {"ColonSeparatedBlock", "S = 0 : FOR I = 1 TO 3 : S = S + I : NEXT I : T = S\n", {{"T", 6.0}}},
    {"ForwardGotoAsFirstInstruction", "GOTO Skip\nA = 1\nSkip: B = 2\n", {{"A", 0.0}, {"B", 2.0}}},
};

INSTANTIATE_TEST_SUITE_P(Programs, ControlFlowRun, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                           // The title becomes the last part of the test name, so titles must be
                           // unique and hold only letters, digits and underscores; GoogleTest
                           // rejects others.
                           return std::string(info.param.title);
                         });

}  // namespace
}  // namespace mirel::test
