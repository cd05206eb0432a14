// CONST: programs whose variables show the values the constants stood for,
// the exact diagnostics of faulty CONST statements, and the token stream
// that leaves the statement out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/statements/program_runner.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

struct Expected {
  const char* name;
  VariableValue value;
};

struct ConstProgram {
  const char* title;
  const char* source;
  std::vector<Expected> expected;
};

std::ostream& operator<<(std::ostream& out, const ConstProgram& c) { return out << c.title; }

class ConstRun : public testing::TestWithParam<ConstProgram> {};

TEST_P(ConstRun, VariablesHoldTheConstants) {
  const ConstProgram& c = GetParam();
  ProgramRunner runner;
  std::string why;
  ASSERT_TRUE(runner.run(c.source, why)) << why;
  EXPECT_EQ(runner.runResult(), 0);
  for (const Expected& e : c.expected) {
    VariableValue value;
    ASSERT_TRUE(runner.read(e.name, value)) << e.name;
    ASSERT_EQ(value.index(), e.value.index()) << e.name;
    if (std::holds_alternative<double>(e.value)) {
      EXPECT_DOUBLE_EQ(std::get<double>(value), std::get<double>(e.value)) << e.name;
    } else {
      EXPECT_EQ(std::get<std::string>(value), std::get<std::string>(e.value)) << e.name;
    }
  }
}

const ConstProgram kPrograms[] = {
    {"Number", "CONST A = 5\nX = A\n", {{"X", 5.0}}},
    {"String", "CONST S = \"abc\"\nT$ = S\n", {{"T", std::string("abc")}}},
    {"EmptyString", "CONST E = \"\"\nT$ = \"x\" + E\n", {{"T", std::string("x")}}},
    {"StringNameFoldedConcatenation",
     "CONST S$ = \"ab\" + \"cd\"\nT$ = S$\n",
     {{"T", std::string("abcd")}}},
    {"ExpressionOfEarlierConstants",
     "CONST A = 2, B = A * 3 + 1\nCONST C = B - A\nX = B\nY = C\n",
     {{"X", 7.0}, {"Y", 5.0}}},
    {"StatementAfterColon", "CONST A = 1, B = 2 : X = A + B\n", {{"X", 3.0}}},
    // The name is read without substitution, the value with it.
    {"RedefinedFromItself",
     "CONST A = 1\nX = A\nCONST A = A + 1\nY = A\n",
     {{"X", 1.0}, {"Y", 2.0}}},
    {"RedefinedAsString", "CONST A = 1\nCONST A = \"s\"\nT$ = A\n", {{"T", std::string("s")}}},
    // A type suffix on the name fixes the type: INTEGER and LONG truncate
    // as a store into such a variable does (7.9 kept would round to 8 in \).
    {"IntegerSuffixTruncates",
     "CONST N% = 7.9, M% = -7.9\nX = N% \\ 2\nY = M%\n",
     {{"X", 3.0}, {"Y", -7.0}}},
    {"IntegerSuffixLimits",
     "CONST L% = -32768, H% = 32767\nX = L%\nY = H%\n",
     {{"X", -32768.0}, {"Y", 32767.0}}},
    {"LongSuffix", "CONST L& = 100000.9\nX = L&\n", {{"X", 100000.0}}},
    {"DoubleSuffixKeepsFraction", "CONST D# = 1 / 4\nX = D#\n", {{"X", 0.25}}},
    // Constants stand where the statements want a constant.
    {"ConstantStep", "CONST K = 2\nFOR I = 1 TO 5 STEP K\nS = S + I\nNEXT I\n", {{"S", 9.0}}},
    // Host constants: the table's TRUE is 1, a program's own CONST wins.
    {"HostTrue", "X = TRUE\nY = FALSE\n", {{"X", 1.0}, {"Y", 0.0}}},
    {"OwnTrueWins", "CONST TRUE = -1\nX = TRUE\n", {{"X", -1.0}}},
    {"HostConstantInConstant", "CONST T = TRUE + TYP_POSTITFLD\nX = T\n", {{"X", 22.0}}},
    // A constant hides a variable of its name from then on.
    {"ConstantAfterVariable", "A = 9\nX = A\nCONST A = 4\nY = A\n", {{"X", 9.0}, {"Y", 4.0}}},
};

INSTANTIATE_TEST_SUITE_P(Programs, ConstRun, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ConstProgram>& info) {
                           return std::string(info.param.title);
                         });

struct DiagnosticCase {
  const char* title;
  const char* source;
  std::vector<Diagnostic> expected;
};

std::ostream& operator<<(std::ostream& out, const DiagnosticCase& c) { return out << c.title; }

class ConstDiagnostics : public testing::TestWithParam<DiagnosticCase> {};

TEST_P(ConstDiagnostics, ReportsExactly) {
  const DiagnosticCase& c = GetParam();
  CompileHarness harness;
  harness.options().warningLevel = 0;
  EXPECT_EQ(harness.compile(c.source), nullptr);
  EXPECT_EQ(harness.diagnostics(), c.expected);
}

// Every case ends with a faulty line after the CONST statement: its error
// shows that the statement was left at its end and the next one compiled.
const DiagnosticCase kDiagnostics[] = {
    {"NotConstant", "CONST X = Y\nZ = 1 2\n", {{1035, "", 1, 12}, {1034, "2", 2, 7}}},
    {"NotConstantSecondItem",
     "CONST A = 1, B = A + V\nZ = 1 2\n",
     {{1035, "", 1, 23}, {1034, "2", 2, 7}}},
    {"NoName", "CONST\nZ = 1 2\n", {{1034, "???", 1, 6}, {1034, "2", 2, 7}}},
    {"KeywordAsName", "CONST PRINT = 1\nZ = 1 2\n", {{1034, "PRINT", 1, 7}, {1034, "2", 2, 7}}},
    {"NoEquals", "CONST A 5\nZ = 1 2\n", {{1004, "=", 1, 9}, {1034, "2", 2, 7}}},
    {"NoValue", "CONST A =\nZ = 1 2\n", {{1034, "CRLF", 1, 10}, {1034, "2", 2, 7}}},
    {"MissingComma", "CONST A = 1 B = 2\nZ = 1 2\n", {{1004, ",", 1, 13}, {1034, "2", 2, 7}}},
    {"StringNameNumber", "CONST S$ = 1\nZ = 1 2\n", {{13, "", 1, 13}, {1034, "2", 2, 7}}},
    {"NumberNameString", "CONST N% = \"x\"\nZ = 1 2\n", {{13, "", 1, 15}, {1034, "2", 2, 7}}},
    {"IntegerOverflow", "CONST N% = 32768\nZ = 1 2\n", {{6, "", 1, 17}, {1034, "2", 2, 7}}},
    {"IntegerUnderflow", "CONST N% = -32769\nZ = 1 2\n", {{6, "", 1, 18}, {1034, "2", 2, 7}}},
    {"LongOverflow", "CONST N& = 3E9\nZ = 1 2\n", {{6, "", 1, 15}, {1034, "2", 2, 7}}},
    // An item that failed defines nothing: its name stays a variable.
    {"FailedItemDefinesNothing",
     "CONST N% = 99999\nN = 1 2\n",
     {{6, "", 1, 17}, {1034, "2", 2, 7}}},
};

INSTANTIATE_TEST_SUITE_P(Sources, ConstDiagnostics, testing::ValuesIn(kDiagnostics),
                         [](const testing::TestParamInfo<DiagnosticCase>& info) {
                           return std::string(info.param.title);
                         });

TEST(ConstWarnings, RedefinitionWarnsWithTheName) {
  CompileHarness harness;
  harness.options().warningLevel = 2;
  EXPECT_NE(harness.compile("CONST A = 1\nCONST B = 2, A = 3\n"), nullptr);
  EXPECT_EQ(harness.diagnostics(), (std::vector<Diagnostic>{{2003, "A", 2, 19}}));
}

TEST(ConstWarnings, OverlongStringIsCutWithWarning) {
  // Substitution hands the text out as one token of at most 255 characters.
  std::string part(150, 'a');
  std::string source = "CONST A = \"" + part + "\"\nCONST B = A + \"bc\" + A\nT$ = B\n";
  ProgramRunner runner;
  runner.harness().options().warningLevel = 1;
  std::string why;
  ASSERT_TRUE(runner.run(source, why)) << why;
  EXPECT_EQ(runner.harness().diagnostics(), (std::vector<Diagnostic>{{2000, "", 2, 23}}));
  VariableValue value;
  ASSERT_TRUE(runner.read("T", value));
  EXPECT_EQ(std::get<std::string>(value), (part + "bc" + part).substr(0, 255));
}

// The recorded stream holds the constants where they are used, with their
// types, and nothing of the CONST statements; compiled again it gives the
// same stream.
TEST(ConstTokenStream, StatementLeftOutValuesRecorded) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  PROGRAMIMAGE* image =
      harness.compile("CONST A = 5, S = \"x\", N% = 7 : PRINT A; S\nCONST B& = 3\nPRINT N%; B&\n");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(harness.diagnostics().empty());
  std::vector<unsigned char> stream = tokenStream(image);
  ASSERT_GT(stream.size(), 7u);
  std::vector<unsigned char> tokens(stream.begin() + 7, stream.end());  // after the options record
  const std::vector<unsigned char> expected = {
      210,                    // the ':' after the CONST items
      167, 4, 1,   '5', ';',  // PRINT 5 (DOUBLE) ;
      235, 1, 'x', 211,       // "x", end of line
      167,                    // PRINT (the second line, a CONST, left no trace)
      1,   1, '7', ';',       // 7 (INTEGER) ;
      2,   1, '3', 211,       // 3 (LONG)
  };
  EXPECT_EQ(tokens, expected);
  EXPECT_EQ(std::count(stream.begin(), stream.end(), 133), 0);

  PROGRAMIMAGE* again = harness.recompile(image);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(tokenStream(again), stream);
}

}  // namespace
}  // namespace mirel::test
