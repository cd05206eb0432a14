// Constant folding gives what the machine gives: every case is compiled once
// with constants (folded into one constant load) and once with variables
// holding the same values (computed by the machine), and both must agree.
#include <cstdio>
#include <string>

#include "compiler/input/token_source.h"
#include "tests/expressions/expression_fixture.h"

namespace mirel::test {
namespace {

struct NumberCase {
  const char* expression;  // in the variables A, B, C
  double a, b, c;
  double expected;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) { return out << c.expression; }

// The expression with each variable replaced by its value in parentheses.
std::string WithConstants(const NumberCase& c) {
  std::string text;
  auto letter = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
  for (const char* p = c.expression; *p; ++p) {
    double v = *p == 'A' ? c.a : *p == 'B' ? c.b : *p == 'C' ? c.c : 0;
    // A, B or C counts as a variable only when no capital letter touches it, so in "A AND B" the A
    // of AND stays. The character before is looked at only past the start of the text.
    bool variable = (*p == 'A' || *p == 'B' || *p == 'C') && !letter(p[1]) &&
                    (p == c.expression || !letter(p[-1]));
    if (!variable) {
      text += *p;
      continue;
    }
    char number[40];
    // Seventeen digits bring a double back unchanged. The parentheses keep each value one operand,
    // as in "(7) MOD -(2)".
    std::snprintf(number, sizeof number, "(%.17g)", v);
    text += number;
  }
  return text;
}

// Gives the same expression as a program for the machine, with no newline at the end, as Compile
// requires. Values a case does not use are simply assigned 0.
std::string WithVariables(const NumberCase& c) {
  char setup[160];
  std::snprintf(setup, sizeof setup, "A = %.17g\nB = %.17g\nC = %.17g\n", c.a, c.b, c.c);
  return std::string(setup) + "R = " + c.expression;
}

class NumberFoldingTest : public ExpressionTest, public ::testing::WithParamInterface<NumberCase> {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    for (const char* name : {"A", "B", "C", "R"}) Variable(name, DT_DOUBLE);
  }
};

// Runs the folded form, starts a fresh job, then runs the form with variables. Both are held
// against the same expected number, so a failure message tells which side is wrong.
TEST_P(NumberFoldingTest, FoldedAndComputedResultsAgree) {
  const NumberCase& c = GetParam();
  Compile("R = " + WithConstants(c));
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  // One load and one store are all a folded assignment needs; a third instruction would mean that
  // something was left to the machine.
  ASSERT_EQ(Listing().size(), 2u) << "not folded";
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Number("R"), c.expected) << "folded";
  // A new job is needed so that the second program starts with an empty emitter. The collected
  // diagnostics carry over, but they were just checked to be empty.
  TearDown();
  SetUp();

  Compile(WithVariables(c));
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Number("R"), c.expected) << "computed";
}

INSTANTIATE_TEST_SUITE_P(
    Operators, NumberFoldingTest,
    ::testing::Values(
        // \ and MOD round their operands half away from zero.
        NumberCase{"A \\ B", 7, 2, 0, 3}, NumberCase{"-A \\ B", 7, 2, 0, -3},
        NumberCase{"A \\ B", 7.5, 2, 0, 4}, NumberCase{"A \\ B", 2.5, 1, 0, 3},
        NumberCase{"-A \\ B", 2.5, 1, 0, -3}, NumberCase{"A \\ B", 7, 2.5, 0, 2},
        NumberCase{"-A MOD B", 7.5, 2, 0, 0}, NumberCase{"A MOD B", 7.5, 2, 0, 0},
        NumberCase{"A MOD -B", 7, 2, 0, 1}, NumberCase{"-A MOD B", 7, 2, 0, -1},
        NumberCase{"A MOD B", 7, 2.5, 0, 1},
        // Bit operations on 32-bit integers.
        NumberCase{"NOT A", 5, 0, 0, -6}, NumberCase{"A IMP B", 5, 3, 0, -5},
        NumberCase{"-A AND B", 1, 255, 0, 255}, NumberCase{"A XOR B", 6, 3, 0, 5},
        NumberCase{"A EQV B", 0, 0, 0, -1}, NumberCase{"A IMP B", 0, 0, 0, -1},
        NumberCase{"-A IMP B", 1, 0, 0, 0}, NumberCase{"A OR B", 2.9, 4, 0, 6},
        NumberCase{"A AND B", 2147483647, 65535, 0, 65535},
        // Arithmetic and comparisons.
        NumberCase{"A / B", 7, 2, 0, 3.5}, NumberCase{"A ^ B", 2, 10, 0, 1024},
        NumberCase{"A - B * C", 1, 200, 200, -39999}, NumberCase{"A <= B", 3, 5, 0, -1},
        NumberCase{"A <> B", 3, 3, 0, 0}, NumberCase{"A > B", 3, 3, 0, 0},
        // Precedence: NOT binds tighter than every binary operator, unary
        // minus tighter than ^, MOD looser than \, \ looser than *.
        NumberCase{"A + B * C ^ B", 1, 2, 3, 19}, NumberCase{"-A ^ B", 2, 2, 0, 4},
        NumberCase{"A ^ B ^ C", 2, 3, 2, 64}, NumberCase{"NOT A = A", 0, 0, 0, 0},
        NumberCase{"NOT A AND B", 0, 6, 0, 6}, NumberCase{"- NOT A", 1, 0, 0, 0},
        NumberCase{"A MOD B \\ C", 9, 7, 2, 0}, NumberCase{"A \\ B * C", 12, 2, 3, 2},
        NumberCase{"A - B - C", 10, 3, 2, 5}, NumberCase{"A OR B = C", 1, 2, 2, -1}));

// The operands are given without quotation marks, which the test adds around both.
struct TextCase {
  const char* left;
  const char* op;
  const char* right;
  double expected;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) {
  return out << c.left << " " << c.op << " " << c.right;
}

class TextFoldingTest : public ExpressionTest, public ::testing::WithParamInterface<TextCase> {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    Variable("S", DT_STRING);
    Variable("T", DT_STRING);
    Variable("R", DT_DOUBLE);
  }
};

// Strings order as the run time orders them: the shorter one first, then
// byte by byte.
TEST_P(TextFoldingTest, FoldedAndComputedComparisonsAgree) {
  const TextCase& c = GetParam();
  std::string left = std::string("\"") + c.left + "\"", right = std::string("\"") + c.right + "\"";
  Compile("R = " + left + " " + c.op + " " + right);
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  ASSERT_EQ(Listing().size(), 2u) << "not folded";
  // A folded comparison leaves a plain integer, -1 or 0, as an immediate operand, with no string
  // constant to load.
  EXPECT_EQ(Listing()[0], "LD.I IMM " + std::to_string(int(c.expected)));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Number("R"), c.expected) << "folded";
  TearDown();
  SetUp();

  // With the strings in variables the comparison can no longer be folded, so this time the machine
  // decides it.
  Compile("S = " + left + "\nT = " + right + "\nR = S " + c.op + " T");
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Number("R"), c.expected) << "computed";
}

// The first differing byte decides, so "AB" > "B" and "Z" < "AA" are both false. Length counts
// only when one string begins the other: "ab" > "a" is true and "abc" >= "abcd" is false. Bytes
// compare as unsigned, which puts "\xE4" after "a".
INSTANTIATE_TEST_SUITE_P(
    Comparisons, TextFoldingTest,
    ::testing::Values(TextCase{"B", ">", "A", -1}, TextCase{"AB", ">", "B", 0},
                      TextCase{"Z", "<", "AA", 0}, TextCase{"kohl", "<", "m", -1},
                      TextCase{"ab", ">", "a", -1}, TextCase{"ABC", "<", "ABD", -1},
                      TextCase{"", "<", "A", -1}, TextCase{"\xE4", ">", "a", -1},
                      TextCase{"abc", "=", "abc", -1}, TextCase{"abc", "<>", "abd", -1},
                      TextCase{"abc", ">=", "abcd", 0}, TextCase{"ab", "<=", "ab", -1}));

// The empty string in the middle must vanish without breaking the chain, leaving one constant and
// one store.
TEST_F(ExpressionTest, FoldsConcatenationIntoOneConstant) {
  Variable("S", DT_STRING);
  Compile("S = \"ab\" + \"c\" + \"\" + \"de\"");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LD.C CONST \"abcde\"", "ST.C DATA 0"}));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Text("S"), "abcde");
}

// Whole literals are doubles too, so 2 + 3 * 4 gives a DOUBLE 14 and not an INTEGER.
TEST_F(ExpressionTest, FoldedNumberLiteralsAreDouble) {
  Expression& e = Parse("2 + 3 * 4");
  ASSERT_TRUE(IsConstant(&e));
  EXPECT_EQ(ExprType(&e), DT_DOUBLE);
  EXPECT_EQ(ConstValue(&e), 14.0);
  GenerateExpression(&e);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LD.D CONST 14"}));
}

TEST_F(ExpressionTest, FoldedComparisonIsAnIntegerAndLeavesNoString) {
  Expression& e = Parse("\"B\" > \"A\"");
  ASSERT_TRUE(IsConstant(&e));
  EXPECT_EQ(ExprType(&e), DT_INTEGER);
  EXPECT_EQ(ConstValue(&e), -1.0);
  // The result node is a number, so it must not keep the text of an operand.
  EXPECT_EQ(e.root->text, nullptr);
}

// A folded result takes the left operand's type only while that type holds
// it: the machine computes in doubles.
TEST_F(ExpressionTest, FoldedResultOutgrowingANamedIntegerConstantIsWidened) {
  Variable("R", DT_DOUBLE);
  // This source is never parsed; it only provides a token source through which K can be defined.
  // Parse opens a new one, and K has to be known there still for K / 2 to give 3.5.
  Open("R = K / 2 + 0 * K");
  Job().tokenSource->DefineNumericConstant("K", 7, DT_INTEGER);
  Expression& half = Parse("K / 2");
  ASSERT_TRUE(IsConstant(&half));
  EXPECT_EQ(ExprType(&half), DT_DOUBLE);
  EXPECT_EQ(ConstValue(&half), 3.5);

  // 30000 + 30000 is 60000, beyond 32767, so the result moves up to LONG and is loaded as a LONG
  // immediate.
  Job().tokenSource->DefineNumericConstant("K", 30000, DT_INTEGER);
  Expression& sum = Parse("K + K");
  EXPECT_EQ(ExprType(&sum), DT_LONG);
  GenerateExpression(&sum);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LD.L IMM 60000"}));

  // 3 * 2 fits an INTEGER, so the type of the left operand is kept, even though the literal 2 is a
  // double.
  Job().tokenSource->DefineNumericConstant("K", 3, DT_INTEGER);
  Expression& product = Parse("K * 2");
  EXPECT_EQ(ExprType(&product), DT_INTEGER);
}

struct FoldErrorCase {
  const char* source;
  int16_t code;
};

class FoldErrorTest : public ExpressionTest, public ::testing::WithParamInterface<FoldErrorCase> {};

// The error is found while parsing, with no run needed. It must be reported once only, and the
// expression must be marked as failed.
TEST_P(FoldErrorTest, ReportsTheMachinesError) {
  Expression& e = Parse(GetParam().source);
  EXPECT_EQ(Codes(), std::vector<int16_t>{GetParam().code});
  EXPECT_FALSE(e.ok);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FoldErrorTest,
    ::testing::Values(FoldErrorCase{"1 / 0", 11}, FoldErrorCase{"1 \\ 0", 11},
                      FoldErrorCase{"1 \\ 0.4", 11}, FoldErrorCase{"1 MOD 0", 11},
                      FoldErrorCase{"2147483648 AND 1", 6}, FoldErrorCase{"1 OR -2147483648", 6},
                      FoldErrorCase{"2147483648 \\ 1", 6}, FoldErrorCase{"1 IMP 3E9", 6},
                      FoldErrorCase{"10 ^ 400", 6}, FoldErrorCase{"(-8) ^ 0.5", 6},
                      FoldErrorCase{"0 ^ (-1)", 5}));

}  // namespace
}  // namespace mirel::test
