// Code shapes: operands as instruction operands, the swap and sign rules,
// the pushed form, records, array elements and the saving of the value to
// be stored around computed subscripts; and the programs run.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/expressions/expression_fixture.h"

namespace mirel::test {
namespace {

using Lines = std::vector<std::string>;

// The variables are created in a fixed order, so every expected listing can name plain offsets: a
// double takes 8 bytes, an INTEGER 2, a STRING 6 and F its 5 characters. F therefore ends at 47,
// where the first thing a test adds will lie. Inserting or reordering a variable here shifts the
// addresses in all the listings below.
class CodegenTest : public ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    x = Variable("X", DT_DOUBLE);        // 0
    y = Variable("Y", DT_DOUBLE);        // 8
    z = Variable("Z", DT_DOUBLE);        // 16
    i = Variable("I", DT_INTEGER);       // 24
    j = Variable("J", DT_INTEGER);       // 26
    k = Variable("K", DT_INTEGER);       // 28
    s = Variable("S", DT_STRING);        // 30
    t = Variable("T", DT_STRING);        // 36
    f = Variable("F", DT_FIXSTRING, 5);  // 42
  }

  // Returns only the instructions this call emitted. Code piles up in the job's emitter, so the
  // earlier line count is taken first and that many lines are cut from the front, which lets one
  // test check several expressions in turn.
  Lines Generated(const std::string& source) {
    size_t before = Listing().size();
    Expression& e = Parse(source);
    GenerateExpression(&e);
    Lines lines = Listing();
    return Lines(lines.begin() + long(before), lines.end());
  }

  Symbol *x, *y, *z, *i, *j, *k, *s, *t, *f;
};

struct ShapeCase {
  const char* source;
  Lines code;
};

// GoogleTest prints a parameter through this operator, so a failing case is named by its source
// text.
std::ostream& operator<<(std::ostream& out, const ShapeCase& c) { return out << c.source; }

class ShapeTest : public CodegenTest, public ::testing::WithParamInterface<ShapeCase> {};

// The second check matters as much as the first: a case must give the right shape and also report
// no diagnostic.
TEST_P(ShapeTest, EmitsTheShape) {
  EXPECT_EQ(Generated(GetParam().source), GetParam().code);
  EXPECT_EQ(Codes(), std::vector<int16_t>{});
}

// The accumulator is the left operand, so an instruction operand can only stand on the right. When
// the constant is on the left, the sides swap and a comparison is mirrored: 1 < X becomes X > 1.
// Subtraction cannot swap freely, so X - Y * Z pushes X, computes the product, and SUB.D ACCPOP
// takes the popped X as the left side. Signs are merged into the operator: -X + Y becomes Y - X,
// and -X + -Y becomes one sum negated at the end.
INSTANTIATE_TEST_SUITE_P(
    Operators, ShapeTest,
    ::testing::Values(
        ShapeCase{"X + 1", {"LD.D DATA 0", "ADD.D CONST 1"}},
        ShapeCase{"1 < X", {"LD.D DATA 0", "GT.D CONST 1"}},
        ShapeCase{"2 >= X", {"LD.D DATA 0", "LE.D CONST 2"}},
        ShapeCase{"X + I", {"LD.I DATA 24", "ADD.D DATA 0"}},
        ShapeCase{"-1 * Y", {"LD.D DATA 8", "NEG ACC"}}, ShapeCase{"Y * 1", {"LD.D DATA 8"}},
        ShapeCase{"Y / -1", {"LD.D DATA 8", "NEG ACC"}},
        ShapeCase{"-X + Y", {"LD.D DATA 8", "SUB.D DATA 0"}},
        ShapeCase{"X + -Y", {"LD.D DATA 0", "SUB.D DATA 8"}},
        ShapeCase{"-X + -Y", {"LD.D DATA 0", "ADD.D DATA 8", "NEG ACC"}},
        ShapeCase{"-X - -Y", {"LD.D DATA 8", "SUB.D DATA 0"}},
        ShapeCase{"X - -Y", {"LD.D DATA 0", "ADD.D DATA 8"}},
        ShapeCase{"NOT X", {"LD.D DATA 0", "NOT ACC"}},
        ShapeCase{"X + Y * Z", {"LD.D DATA 8", "MUL.D DATA 16", "ADD.D DATA 0"}},
        ShapeCase{"X - Y * Z",
                  {"LD.D DATA 0", "PUSH.D ACC", "LD.D DATA 8", "MUL.D DATA 16", "SUB.D ACCPOP"}},
        // INTEGER operands wait as doubles, so nothing is cut to 16 bits.
        ShapeCase{"I - J * K",
                  {"LD.I DATA 24", "PUSH.D ACC", "LD.I DATA 26", "MUL.I DATA 28", "SUB.D ACCPOP"}},
        ShapeCase{"I + 1%", {"LD.I DATA 24", "ADD.D CONST 1"}},
        ShapeCase{"S + T", {"LD.C DATA 30", "CONCAT.C DATA 36"}},
        ShapeCase{"S + F", {"LD.C DATA 30", "SETFIXLEN IMM 5", "CONCAT.F DATA 42"}},
        ShapeCase{"S + (T + \"!\")",
                  {"LD.C DATA 30", "PUSH.C ACC", "LD.C DATA 36", "CONCAT.C CONST \"!\"",
                   "CONCAT.C ACCPOP"}},
        ShapeCase{"\"x\" = S", {"LD.C DATA 30", "EQ.C CONST \"x\""}},
        ShapeCase{"S + T < T + S",
                  {"LD.C DATA 30", "CONCAT.C DATA 36", "PUSH.C ACC", "LD.C DATA 36",
                   "CONCAT.C DATA 30", "LT.C ACCPOP"}},
        ShapeCase{"F", {"SETFIXLEN IMM 5", "LD.F DATA 42"}}));

struct RunCase {
  const char* program;  // assignments; the result is R
  double expected;
};

std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.program; }

class RunTest : public CodegenTest, public ::testing::WithParamInterface<RunCase> {
 protected:
  // R is created after the shared variables, so their offsets stay as the base class laid them
  // out.
  void SetUp() override {
    CodegenTest::SetUp();
    Variable("R", DT_DOUBLE);
  }
};

// Compiles the program, runs it and reads R back. Both ASSERT lines come before the read, because
// R means nothing if compiling reported an error or the run stopped early.
TEST_P(RunTest, ComputesTheValue) {
  Compile(GetParam().program);
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  ASSERT_EQ(Run(), 0);
  // The comparison is exact. It holds for 2 / X as well, since 2.0 / 6 is the same division in
  // doubles.
  EXPECT_EQ(Number("R"), GetParam().expected);
}

// The first two cases leave the INTEGER range on the way: 200 * 200 is 40000 and 30000 + 30000 is
// 60000, both above 32767, yet the results must be -39999 and 30000. True is -1. In the last case
// F holds five characters, so "abcdefg" is stored as "abcde"; the first = assigns and the second
// compares.
INSTANTIATE_TEST_SUITE_P(
    Programs, RunTest,
    ::testing::Values(RunCase{"I = 1\nJ = 200\nK = 200\nR = I - J * K", -39999},
                      RunCase{"I = 30000\nJ = 30000\nR = (I + J) / 2", 30000},
                      RunCase{"X = 3\nY = 4\nR = -X + -Y", -7},
                      RunCase{"X = 3\nY = 4\nR = X - -Y", 7},
                      RunCase{"X = 3\nY = 4\nR = -X - -Y", 1},
                      RunCase{"X = 3\nY = 4\nZ = 5\nR = X - (Y - Z) * 2", 5},
                      RunCase{"X = 6\nR = 2 / X", 2.0 / 6}, RunCase{"X = 6\nR = 1 < X", -1},
                      RunCase{"S = \"b\"\nT = \"a\"\nR = S + T > T + S", -1},
                      RunCase{"F = \"abcdefg\"\nR = F = \"abcde\"", -1}));

// Covers variable, fixed-length, constant and pushed operands in one expression. F pads "xyz" to
// five characters, so the parts are "ab", "xyz" with two spaces, "!" and "ab".
TEST_F(CodegenTest, ConcatenationRunsWithEveryOperandKind) {
  Compile("S = \"ab\"\nF = \"xyz\"\nT = S + (F + \"!\") + S");
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Text("T"), "abxyz  !ab");
}

// ---- assignment ------------------------------------------------------------------

struct AssignCase {
  const char* source;
  Lines code;
};

std::ostream& operator<<(std::ostream& out, const AssignCase& c) { return out << c.source; }

class AssignTest : public CodegenTest, public ::testing::WithParamInterface<AssignCase> {
 protected:
  void SetUp() override {
    CodegenTest::SetUp();
    // The array's own entry follows F directly, hence ARRAY DATA 47 in the listings.
    Array("A", DT_DOUBLE, 1);  // 47
  }
};

// The whole listing is compared, as nothing else has emitted code in the test by then.
TEST_P(AssignTest, EmitsTheStore) {
  Compile(GetParam().source);
  EXPECT_EQ(Listing(), GetParam().code);
  EXPECT_EQ(Codes(), std::vector<int16_t>{});
}

// INC and DEC replace load, add and store only when a double variable is stepped by exactly one
// and stored back into itself; a signed constant is settled first, so X - -1 is an INC. For an
// element the value is computed before the subscript. A constant or a plain variable can be
// indexed without the accumulator, but I + 1 needs it, so the value is pushed before the subscript
// and popped just before the store.
INSTANTIATE_TEST_SUITE_P(
    Stores, AssignTest,
    ::testing::Values(
        AssignCase{"X = X + 1", {"INC.D DATA 0"}}, AssignCase{"X = 1 + X", {"INC.D DATA 0"}},
        // INTEGER and LONG are stepped by a store, which checks the range.
        AssignCase{"I = I - 1", {"LD.I DATA 24", "SUB.D CONST 1", "ST.I DATA 24"}},
        AssignCase{"X = X - -1", {"INC.D DATA 0"}}, AssignCase{"X = X + -1", {"DEC.D DATA 0"}},
        AssignCase{"X = X + 2", {"LD.D DATA 0", "ADD.D CONST 2", "ST.D DATA 0"}},
        AssignCase{"X = Y + 1", {"LD.D DATA 8", "ADD.D CONST 1", "ST.D DATA 0"}},
        AssignCase{"A(1) = A(2) + 1",
                   {"ARRAY DATA 47", "INDEX.I IMM 2", "LD.D ELEMENT 1", "ADD.D CONST 1",
                    "ARRAY DATA 47", "INDEX.I IMM 1", "ST.D ELEMENT 1"}},
        AssignCase{"A(3) = X", {"LD.D DATA 0", "ARRAY DATA 47", "INDEX.I IMM 3", "ST.D ELEMENT 1"}},
        AssignCase{"A(I) = X",
                   {"LD.D DATA 0", "ARRAY DATA 47", "INDEX.I DATA 24", "ST.D ELEMENT 1"}},
        AssignCase{"A(I + 1) = X",
                   {"LD.D DATA 0", "PUSH.D ACC", "ARRAY DATA 47", "LD.I DATA 24", "ADD.D CONST 1",
                    "INDEX.D ACC", "POP.D ACC", "ST.D ELEMENT 1"}},
        // A subscript that is an element is computed in the accumulator too.
        AssignCase{"A(A(1)) = X",
                   {"LD.D DATA 0", "PUSH.D ACC", "ARRAY DATA 47", "ARRAY DATA 47", "INDEX.I IMM 1",
                    "LD.D ELEMENT 1", "INDEX.D ACC", "POP.D ACC", "ST.D ELEMENT 1"}},
        AssignCase{"F = S", {"LD.C DATA 30", "SETFIXLEN IMM 5", "ST.F DATA 42"}}));

// These two run once the machine's POP takes the accumulator as its operand
// (mode 31), which the value saved around computed subscripts needs.
TEST_F(CodegenTest, StoringIntoAnElementWithAComputedSubscriptKeepsTheValue) {
  ArraySymbol* a = Array("A", DT_DOUBLE, 1);
  ArraySymbol* b = Array("B", DT_INTEGER, 1);
  Variable("R", DT_DOUBLE);
  Compile("B(1) = 3\nX = 2.5\nA(B(1)) = X * 2\nA(I + 1) = 7\nR = A(3) + A(1)");
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  // Compiled code does not create the arrays. Run has to be told of each one with an upper bound
  // that covers the subscripts used, here 3 at most.
  ASSERT_EQ(Run({{a, 5}, {b, 5}}), 0);
  EXPECT_EQ(Number("R"), 12);
}

TEST_F(CodegenTest, StoringAStringIntoAnElementWithAComputedSubscript) {
  ArraySymbol* names = Array("N", DT_STRING, 1);
  // Both ways of reaching element 2, by constant and by computed subscript, must read the string
  // that was stored, so S becomes "two" twice.
  Compile("I = 1\nN(I + 1) = \"two\"\nS = N(2) + N(I + 1)");
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  Lines code = Listing();
  // The string value has to be saved and restored with the string forms of PUSH and POP. Only
  // their presence is checked, not their position.
  EXPECT_NE(std::find(code.begin(), code.end(), "PUSH.C ACC"), code.end());
  EXPECT_NE(std::find(code.begin(), code.end(), "POP.C ACC"), code.end());
  ASSERT_EQ(Run({{names, 3}}), 0);
  EXPECT_EQ(Text("S"), "twotwo");
}

struct AssignErrorCase {
  const char* source;
  int16_t code;
};

class AssignErrorTest : public CodegenTest, public ::testing::WithParamInterface<AssignErrorCase> {
 protected:
  void SetUp() override {
    CodegenTest::SetUp();
    Array("A", DT_DOUBLE, 1);
    // The type is entered in the type table, not in the global scope, so it does not clash with
    // the string variable T.
    RecordSymbol* type = Type("T", {{"V", DT_INTEGER}});
    RecordSymbol::CreateVariable(Job().globalScope, "P", type)->typeFixed = 1;
  }
};

// The vector must hold exactly one code, so a second diagnostic following from the first also
// fails the case.
TEST_P(AssignErrorTest, ReportsAndEmitsNothingWrong) {
  Compile(GetParam().source);
  EXPECT_EQ(Codes(), std::vector<int16_t>{GetParam().code});
}

// Mixing a string with a number gives 13 in either direction and for a string subscript too. An
// array without its subscript gives 1003, a subscript beyond 32767 gives 9, and a whole record as
// source or target of a number gives 1044.
INSTANTIATE_TEST_SUITE_P(
    Errors, AssignErrorTest,
    ::testing::Values(AssignErrorCase{"X = S", 13}, AssignErrorCase{"S = 1", 13},
                      AssignErrorCase{"X = A", 1003}, AssignErrorCase{"A(40000) = 1", 9},
                      AssignErrorCase{"A(\"x\") = 1", 13}, AssignErrorCase{"X = P", 1044},
                      AssignErrorCase{"P = X", 1044}));

// After the error is reported the subscript is replaced by 32767, the largest INTEGER, so
// generation goes on and still yields a complete element access.
TEST_F(CodegenTest, ConstantSubscriptOutOfRangeIndexesTheLastElement) {
  Array("A", DT_DOUBLE, 1);
  Generated("A(40000)");
  EXPECT_EQ(Codes(), std::vector<int16_t>{9});
  EXPECT_EQ(Listing(), (Lines{"ARRAY DATA 47", "INDEX.I IMM 32767", "LD.D ELEMENT 1"}));
}

// ---- records ----------------------------------------------------------------------------

TEST_F(CodegenTest, RecordMembersAreReachedByDisplacementAndThroughPointers) {
  RecordSymbol* type = Type("T", {{"N", DT_INTEGER}, {"V", DT_DOUBLE}});
  // NXT points to the type that contains it, so it can only be added once the type exists. A
  // pointer takes 4 bytes, whatever the size of the record it points to.
  RecordSymbol* node = RecordSymbol::CreateVariable(type->members, "NXT", type, 4);
  node->isPointer = 1;  // N at 0, V at 2, NXT at 10
  // Type took the size before NXT was added, so it is set again by hand: 2 + 8 + 4 = 14. Without
  // this, P would be laid out too short and Q would not start at 47 + 14 = 61.
  type->size = 14;
  RecordSymbol::CreateVariable(Job().globalScope, "P", type)->typeFixed = 1;  // 47
  Symbol* q = RecordSymbol::CreateVariable(Job().globalScope, "Q", type, 4);  // 61
  q->isPointer = 1;
  q->typeFixed = 1;

  // A member of a record held in place is just an offset from the variable. Each pointer passed on
  // the way costs one SETOBJ, after which offsets count from the object it points to: Q.NXT.NXT.N
  // follows Q and two NXT fields, so it needs three.
  EXPECT_EQ(Generated("P.V"), (Lines{"LD.D DATA 47+2"}));
  EXPECT_EQ(Generated("P.NXT.V"), (Lines{"SETOBJ DATA 47+10", "LD.D OBJECT 0+2"}));
  EXPECT_EQ(Generated("Q.NXT.NXT.N"),
            (Lines{"SETOBJ DATA 61", "SETOBJ OBJECT 0+10", "SETOBJ OBJECT 0+10", "LD.I OBJECT 0"}));
  EXPECT_EQ(Generated("Q.NXT").back(), "LD.L OBJECT 0+10");
  EXPECT_EQ(Codes(), std::vector<int16_t>{});
}

TEST_F(CodegenTest, RecordMembersRun) {
  RecordSymbol* type = Type("T", {{"N", DT_INTEGER}, {"V", DT_DOUBLE}});
  RecordSymbol::CreateVariable(Job().globalScope, "P", type)->typeFixed = 1;
  Variable("R", DT_DOUBLE);
  // Members are both targets and operands here: 4 * 2.5 + 4 is 14.
  Compile("P.N = 4\nP.V = 2.5\nR = P.N * P.V + P.N");
  ASSERT_EQ(Codes(), std::vector<int16_t>{});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Number("R"), 14);
}

// ---- FOR loops ------------------------------------------------------------------------

struct StepCase {
  double step;
  const char* variable;
  Lines code;
  // Zero means that no diagnostic is expected.
  int16_t error;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) {
  return out << c.variable << " STEP " << c.step;
}

class StepTest : public CodegenTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsTheVariable) {
  const StepCase& c = GetParam();
  // The variable is parsed up to an equals sign, as an assignment target is. Parsing emits
  // nothing, so the listing holds the stepping code alone.
  Expression& variable = Parse(c.variable, true);
  Expression step;
  MakeConstantExpression(&step, c.step, DT_VOID);
  StepLoopVariable(&step, &variable);
  EXPECT_EQ(Listing(), c.code);
  EXPECT_EQ(Codes(), c.error ? std::vector<int16_t>{c.error} : std::vector<int16_t>{});
}

// An INTEGER is stepped by load, add and store even for a step of one, while a double uses INC or
// DEC. A negative step becomes a subtraction of its absolute value. 40000 does not fit an INTEGER,
// so error 6 is reported and 1 takes its place in the code.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepTest,
    ::testing::Values(StepCase{1, "I", {"LD.I DATA 24", "ADD.I IMM 1", "ST.I DATA 24"}, 0},
                      StepCase{1, "X", {"INC.D DATA 0"}, 0}, StepCase{-1, "X", {"DEC.D DATA 0"}, 0},
                      StepCase{2, "I", {"LD.I DATA 24", "ADD.I IMM 2", "ST.I DATA 24"}, 0},
                      StepCase{-0.5, "X", {"LD.D DATA 0", "SUB.D CONST 0.5", "ST.D DATA 0"}, 0},
                      StepCase{40000, "I", {"LD.I DATA 24", "ADD.I IMM 1", "ST.I DATA 24"}, 6}));

TEST_F(CodegenTest, CompareLoopVariableTestsAgainstTheEndAndKeepsBothExpressions) {
  Expression& variable = Parse("I", true);
  // Kept to show later that the comparison leaves the variable's tree in place.
  ExprNode* root = variable.root;
  Open("J + 1");
  Expression end;
  ParseExpression(&end);
  // The test is variable > end. With the end in the accumulator it reads end < variable, hence
  // LT.I on I.
  CompareLoopVariable(&end, TK_GT, &variable);
  // The deeper end is computed first, and > turns into <.
  EXPECT_EQ(Listing(), (Lines{"LD.I DATA 26", "ADD.D CONST 1", "LT.I DATA 24"}));
  // Both trees must survive the call, because the same variable expression is passed to a second
  // comparison below.
  EXPECT_EQ(variable.root, root);
  ASSERT_NE(end.root, nullptr);
  EXPECT_TRUE(end.root->IsOperator());

  // This code is appended to the comparison above, and Run executes all of it. The first
  // comparison sees zeros and its result is overwritten; the last one decides the accumulator: 5 >
  // 4 is true, so -1.
  Compile("I = 5\nJ = 3");
  Expression count;
  MakeConstantExpression(&count, 4, DT_VOID);
  CompareLoopVariable(&count, TK_GT, &variable);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(AccNumber(), -1.0);
}

}  // namespace
}  // namespace mirel::test
