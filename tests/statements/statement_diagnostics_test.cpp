// Faulty sources and the exact diagnostics they give (code, argument, line,
// column): parse and block errors of the statement step and of the
// control-flow statements. Warnings are off unless a case is about them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/compile_harness.h"
#include "tests/support/diagnostic_cases.h"

namespace mirel::test {
namespace {

DIAGNOSTIC_CASE_SUITE(StatementDiagnostics)

const DiagnosticCase kCases[] = {
    // Only the first error of a statement; the next line compiles normally.
    {"LeftOverToken", "X = 1 2\nY = 3 4\n", {{1034, "2", 1, 7}, {1034, "4", 2, 7}}},
    {"LeftOverName", "X = 1 Y Z\n", {{1034, "Y", 1, 7}}},
    {"ElseOutsideIf", "X = 1 ELSE Y = 2\n", {{1021, "", 1, 7}}},
    {"UnknownNameAlone", "Foo\n", {{1016, "FOO", 1, 1}}},
    {"ClauseKeywordStartsStatement", "TO 3\nTHEN\n", {{1034, "TO", 1, 1}, {1034, "THEN", 2, 1}}},
    {"StatementNotImplementedYet", "SWAP A, B\n", {{73, "SWAP", 1, 1}}},
    {"LabelTwice", "10 X = 1\n10 Y = 2\n", {{1019, "10", 2, 1}}},
    {"UndefinedLabel", "GOTO Nowhere\n", {{1036, "NOWHERE", 1, 6}}},
    // Placement errors end the compilation: the faulty line after it is
    // never read.
    {"SharedInMainEndsCompilation", "SHARED A\nX = 1 2\n", {{1030, "SHARED", 1, 1}}},
    {"OptionAfterCodeStillPlaced", "X = 1\nSTATIC Y\nZ = 1 2\n", {{1030, "STATIC", 2, 1}}},
    // Blocks.
    {"SourceEndsInsideDo", "DO\nX = 1\n", {{1015, "LOOP", 2, 6}}},
    {"SourceEndsInsideWhile", "WHILE X\nY = 1\n", {{1015, "WEND", 2, 6}}},
    {"SourceEndsInsideFor", "FOR I = 1 TO 2\n", {{1015, "NEXT", 1, 15}}},
    {"SourceEndsInsideIf", "IF X THEN\nY = 1\n", {{1015, "IF", 2, 6}}},
    {"NextWithoutFor", "NEXT\n", {{1015, "LOOP/NEXT/WEND", 1, 1}}},
    {"NextInsideDo", "DO\nNEXT\nLOOP\n", {{1015, "LOOP", 2, 1}}},
    {"WendInsideFor", "FOR I = 1 TO 2\nWEND\nNEXT\n", {{1015, "NEXT", 2, 1}}},
    {"NextNamesOtherVariable", "FOR I = 1 TO 3\nNEXT J\n", {{1004, "I", 2, 6}}},
    {"StepNotConstant", "N = 2\nFOR I = 1 TO 3 STEP N\nNEXT I\n", {{1035, "", 2, 22}}},
    {"StepString", "FOR I = 1 TO 3 STEP \"a\"\nNEXT I\n", {{1022, "", 1, 24}}},
    {"DoWithoutWhileOrUntil", "DO X\nLOOP\n", {{1004, "WHILE/UNTIL", 1, 4}}},
    // A header that does not parse still opens its loop: its NEXT closes it.
    {"ForHeaderFaultyStillClosedByNext", "FOR I = 1 3\nX = 1\nNEXT\n", {{1004, "TO", 1, 11}}},
    {"IfWithoutThenSingleLine", "IF X Y = 1\nZ = 1\n", {{1004, "THEN", 1, 6}}},
    {"IfWithoutThenKeepsBlock", "IF X = 1\nY = 1\nELSE\nY = 2\nEND IF\n", {{1004, "THEN", 1, 9}}},
    {"SecondElse", "IF X THEN\nELSE\nELSE\nEND IF\n", {{1021, "", 3, 1}}},
    {"ElseIfAfterElse", "IF X THEN\nELSE\nELSEIF Y THEN\nEND IF\n", {{1021, "", 3, 1}}},
    {"ElseIfWithoutIf",
     "ELSEIF X THEN\nY = 1\nEND IF\nZ = 1 2\n",
     {{1021, "", 1, 1}, {1034, "2", 4, 7}}},
    {"ThenGotoWithoutLabel", "IF X THEN GOTO\n", {{1038, "", 1, 15}}},
    // EXIT.
    {"ExitInMain", "EXIT DO\n", {{1024, "", 1, 1}}},
    {"ExitDoInsideWhileInsideDo", "DO\nWHILE X\nEXIT DO\nWEND\nLOOP\n", {{1024, "", 3, 1}}},
    {"ExitForInsideDo", "DO\nEXIT FOR\nLOOP\n", {{1004, "DO", 2, 6}}},
    // SELECT CASE.
    {"SelectWithoutCase", "SELECT X\nCASE 1\nEND SELECT\n", {{1004, "CASE", 1, 8}}},
    {"TokensAfterSelector", "SELECT CASE X Y\nCASE 1\nEND SELECT\n", {{2, "", 1, 15}}},
    {"CommentLineBeforeFirstCase", "SELECT CASE X\n' note\n", {{1004, "END SELECT", 2, 7}}},
    {"CaseAfterCaseElse", "SELECT CASE X\nCASE ELSE\nCASE 1\nEND SELECT\n", {{2, "", 3, 1}}},
    {"CaseOfOtherType", "SELECT CASE X\nCASE \"a\"\nEND SELECT\n", {{13, "", 2, 9}}},
    {"CaseRangeOfOtherType", "SELECT CASE S$\nCASE \"a\" TO 5\nEND SELECT\n", {{13, "", 2, 14}}},
    {"IsWithoutRelation",
     "SELECT CASE X\nCASE IS 3\nEND SELECT\n",
     {{1004, "= <> <= >= < >", 2, 9}}},
    {"SourceEndsInsideSelect", "SELECT CASE X\nCASE 1\nY = 2\n", {{1004, "END SELECT", 3, 6}}},
    // Jumps.
    {"GotoWithoutLabel", "GOTO\n", {{1038, "", 1, 5}}},
    {"OnWithoutGotoOrGosub", "ON X 10\n10 Y = 1\n", {{1004, "GOTO/GOSUB", 1, 6}}},
    {"OnGotoTrailingComma", "ON X GOTO 10,\n10 Y = 1\n", {{1038, "", 1, 14}}},
    {"OnGotoMissingComma", "ON X GOTO 10 20\n10 Y = 1\n20 Y = 2\n", {{1004, ",", 1, 14}}},
};

INSTANTIATE_TEST_SUITE_P(Sources, StatementDiagnostics, testing::ValuesIn(kCases),
                         DiagnosticCaseName);

// A statement whose expression fails must not hide the next statement's
// own error. Each source's second line alone reports 1034 '=' (a host
// command is no variable); it must still do so after the first line's
// error, whatever statement that error was in. (The argument of 1002 is
// whatever name came last: its message shows none.)
DIAGNOSTIC_CASE_SUITE(NextStatementAfterError)

const Diagnostic kCopyAssigned{1034, "=", 2, 6};

const DiagnosticCase kNextStatementCases[] = {
    {"SecondLineAlone", "X = 1\nCopy = 4\n", {kCopyAssigned}},
    {"AssignmentParenthesis", "X = (1\nCopy = 4\n", {{1002, "X", 1, 7}, kCopyAssigned}},
    {"AssignmentOperandMissing", "X = 1 +\nCopy = 4\n", {{1034, "CRLF", 1, 8}, kCopyAssigned}},
    {"LetParenthesis", "LET X = (1\nCopy = 4\n", {{1002, "X", 1, 11}, kCopyAssigned}},
    {"StringAssignment", "X$ = \"a\" + (1\nCopy = 4\n", {{1002, "X", 1, 14}, kCopyAssigned}},
    {"LeftOverToken", "X = 1 2\nCopy = 4\n", {{1034, "2", 1, 7}, kCopyAssigned}},
    {"PrintItem", "PRINT 1; (2\nCopy = 4\n", {{1002, "", 1, 12}, kCopyAssigned}},
    {"SingleLineIfCondition", "IF (1 THEN X = 1\nCopy = 4\n", {{1002, "", 1, 7}, kCopyAssigned}},
    {"SingleLineIfBranch", "IF X THEN Y = (1\nCopy = 4\n", {{1002, "Y", 1, 17}, kCopyAssigned}},
    {"HostCommandArgument", "SETBOLD (1\nCopy = 4\n", {{1002, "SETBOLD", 1, 11}, kCopyAssigned}},
    {"CallArgument", "CALL SETBOLD((1)\nCopy = 4\n", {{1002, "SETBOLD", 1, 17}, kCopyAssigned}},
    {"DimBound", "DIM A((1)\nCopy = 4\n", {{1004, ")", 1, 10}, kCopyAssigned}},
    {"DimUpperBound", "DIM A(1 TO (2)\nCopy = 4\n", {{1004, ")", 1, 15}, kCopyAssigned}},
    {"ConstValue", "CONST C = (1\nCopy = 4\n", {{1002, "", 1, 13}, kCopyAssigned}},
    {"GotoWithoutLabel", "GOTO\nCopy = 4\n", {{1038, "", 1, 5}, kCopyAssigned}},
    // Several faulty lines in a row: every one is reported.
    {"EveryLineReported",
     "X = (1\nCopy = 4\nY = 1 2\nCopy = 4\nIF (1 THEN Z = 1\nCopy = 4\nDIM A((1)\nCopy = 4\n",
     {{1002, "X", 1, 7},
      kCopyAssigned,
      {1034, "2", 3, 7},
      {1034, "=", 4, 6},
      {1002, "=", 5, 7},
      {1034, "=", 6, 6},
      {1004, ")", 7, 10},
      {1034, "=", 8, 6}}},
};

INSTANTIATE_TEST_SUITE_P(Sources, NextStatementAfterError, testing::ValuesIn(kNextStatementCases),
                         DiagnosticCaseName);

// A block statement whose header fails is still a block: the next line's
// error is reported, and the block's own closing line closes it without a
// made-up nesting error (1015). Line 2 is always `Copy = 4` (1034 '=').
DIAGNOSTIC_CASE_SUITE(BlockAfterBrokenHeader)

const Diagnostic kCopyInBlock{1034, "=", 2, 6};

const DiagnosticCase kBlockCases[] = {
    {"SelectParenthesis",
     "SELECT CASE (1\nCopy = 4\nCASE 1\nEND SELECT\n",
     {{1002, "", 1, 15}, {1004, "END SELECT", 2, 1}, kCopyInBlock}},
    {"SelectLeftOver",
     "SELECT CASE 1 2\nCopy = 4\nCASE 1\nEND SELECT\n",
     {{2, "", 1, 15}, {1004, "END SELECT", 2, 1}, kCopyInBlock}},
    {"SelectWithoutCase",
     "SELECT (1\nCASE (2\nCopy = 4\nEND SELECT\n",
     {{1004, "CASE", 1, 8}, {1002, "CASE", 2, 8}, {1034, "=", 3, 6}}},
    {"SelectCaseItem",
     "SELECT CASE 1\nCASE (2\nCopy = 4\nEND SELECT\n",
     {{1002, "", 2, 8}, {1034, "=", 3, 6}}},
    {"IfParenthesis",
     "IF (1 THEN\nCopy = 4\nEND IF\nCopy = 4\n",
     {{1002, "", 1, 7}, kCopyInBlock, {1034, "=", 4, 6}}},
    {"IfWithoutThen", "IF X = (1\nCopy = 4\nEND IF\n", {{1002, "X", 1, 10}, kCopyInBlock}},
    {"ElseIfParenthesis",
     "IF X THEN\nELSEIF (1 THEN\nCopy = 4\nEND IF\n",
     {{1002, "X", 2, 11}, {1034, "=", 3, 6}}},
    {"ForStart",
     "FOR I = (1 TO 2\nCopy = 4\nNEXT I\nCopy = 4\n",
     {{1002, "I", 1, 12}, kCopyInBlock, {1034, "=", 4, 6}}},
    {"ForWithoutVariable", "FOR = 1 TO 2\nCopy = 4\nNEXT\n", {{1034, "=", 1, 5}, kCopyInBlock}},
    {"ForStep", "FOR I = 1 TO 2 STEP (1\nCopy = 4\nNEXT\n", {{1002, "I", 1, 23}, kCopyInBlock}},
    {"ForNeverClosed", "FOR I = (1 TO 2\n", {{1002, "I", 1, 12}, {1015, "NEXT", 1, 16}}},
    {"DoWhile",
     "DO WHILE (1\nCopy = 4\nLOOP\nCopy = 4\n",
     {{1002, "", 1, 12}, kCopyInBlock, {1034, "=", 4, 6}}},
    {"DoWithoutCondition",
     "DO X\nCopy = 4\nLOOP WHILE (1\nCopy = 4\n",
     {{1004, "WHILE/UNTIL", 1, 4}, kCopyInBlock, {1002, "=", 3, 14}, {1034, "=", 4, 6}}},
    {"LoopUntil",
     "DO\nCopy = 4\nLOOP UNTIL (1\nCopy = 4\n",
     {kCopyInBlock, {1002, "=", 3, 14}, {1034, "=", 4, 6}}},
    {"While",
     "WHILE (1\nCopy = 4\nWEND\nCopy = 4\n",
     {{1002, "", 1, 9}, kCopyInBlock, {1034, "=", 4, 6}}},
    {"WhileInSingleLineIf",
     "IF X THEN WHILE (1 ELSE Copy = 4\n",
     {{1002, "X", 1, 20}, {1034, "=", 1, 30}}},
};

INSTANTIATE_TEST_SUITE_P(Sources, BlockAfterBrokenHeader, testing::ValuesIn(kBlockCases),
                         DiagnosticCaseName);

// Warning 2002 comes from the assignment, once per new variable, not from
// the reference itself.
TEST(StatementWarnings, UndefinedVariableOncePerAssignmentTarget) {
  CompileHarness harness;
  harness.options().warningLevel = 2;
  ASSERT_NE(harness.compile("X = 1 : Y = X\nX = 2\n"), nullptr);
  std::vector<Diagnostic> expected = {{2002, "X", 1, 3}, {2002, "Y", 1, 11}};
  EXPECT_EQ(harness.diagnostics(), expected);
}

// The host answering stop ends the compilation after that statement.
TEST(StatementWarnings, StopAnswerEndsCompilation) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  harness.stopAt(1);
  EXPECT_EQ(harness.compile("X = 1 2\nY = 1 2\n"), nullptr);
  EXPECT_EQ(harness.codes(), std::vector<int16_t>{1034});
}

}  // namespace
}  // namespace mirel::test
