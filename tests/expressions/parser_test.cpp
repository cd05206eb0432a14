// The expression parser: precedence and associativity, operands and their
// implicit declarations, argument lists, and every parse error with its code.
#include <string>

#include "compiler/driver/compile_job.h"
#include "compiler/scanner/token_codes.h"
#include "compiler/symbols/symbol_table.h"
#include "tests/expressions/expression_fixture.h"

namespace mirel::test {
namespace {

// Covers binary operators only, since Render writes negation and NOT itself. An unknown code
// becomes "?", so it shows up as a mismatch in the compared text instead of going unnoticed.
const char* Spelling(uint16_t op) {
  switch (op) {
    case TK_POWER:
      return "^";
    case TK_MUL:
      return "*";
    case TK_DIV:
      return "/";
    case TK_IDIV:
      return "\\";
    case TK_MOD:
      return "MOD";
    case TK_PLUS:
      return "+";
    case TK_MINUS:
      return "-";
    case TK_EQ:
      return "=";
    case TK_NE:
      return "<>";
    case TK_GE:
      return ">=";
    case TK_LE:
      return "<=";
    case TK_GT:
      return ">";
    case TK_LT:
      return "<";
    case TK_AND:
      return "AND";
    case TK_OR:
      return "OR";
    case TK_XOR:
      return "XOR";
    case TK_EQV:
      return "EQV";
    case TK_IMP:
      return "IMP";
    default:
      return "?";
  }
}

// The tree in fully parenthesized form: (A + B), (-A), (NOT A), A(1,2), R.X.
std::string Render(const ExprNode* node) {
  // A missing operand is printed rather than dereferenced, so a half-built tree still gives a
  // readable failure message.
  if (node == nullptr) return "null";
  if (node->IsOperator()) {
    // The two prefix operators keep their operand in left. They must be tested before the binary
    // form below, which would also render right.
    if (node->op == TK_NEGATE) return "(-" + Render(node->left) + ")";
    if (node->op == TK_NOT) return "(NOT " + Render(node->left) + ")";
    return "(" + Render(node->left) + " " + Spelling(node->op) + " " + Render(node->right) + ")";
  }
  if (node->IsConstant()) {
    if (node->type == DT_STRING) return std::string("\"") + node->text + "\"";
    char text[32];
    // %g drops trailing zeros, so the double 1 prints as "1" and expected trees can use the
    // source's own spelling. It keeps six significant digits, which is enough for the small
    // constants used here.
    std::snprintf(text, sizeof text, "%g", node->value);
    return text;
  }
  // Whatever is neither operator nor constant is taken to be a variable node. The cast is
  // unchecked, so a new kind of node needs its own branch above this line.
  auto* variable = static_cast<const VariableNode*>(node);
  std::string text = node->symbol->name;
  // A leaf prints its bare name even if it has an argument list. Other kinds print the parentheses
  // even for zero arguments, which keeps a call distinct from a plain variable.
  if (variable->args != nullptr && node->NodeKind() != NK_LEAF) {
    text += "(";
    for (uint16_t i = 0; i < variable->args->count; ++i) {
      if (i) text += ",";
      text += Render(variable->args->entries[i]->root);
    }
    text += ")";
  }
  // The chain is walked from the first member, because the node's own symbol was printed above.
  // R.IN.V is one node for R with two links behind it.
  for (const VariableNode* m = variable->member; m != nullptr; m = m->member) {
    text += std::string(".") + m->symbol->name;
  }
  return text;
}

class ParserTest : public ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    // Declared in advance so that these names draw no 2002 warning; the precedence cases expect an
    // empty list of reports.
    for (const char* name : {"A", "B", "C", "D"}) Variable(name, DT_DOUBLE);
  }
};

// The tree must match Render's output character for character, including the spaces around binary
// operators.
struct TreeCase {
  const char* source;
  const char* tree;
};

class PrecedenceTest : public ParserTest, public ::testing::WithParamInterface<TreeCase> {};

// Comparing the tree alone would accept a parser that stopped early, so the test also requires
// that the next token is the end of the line and that not even a warning was reported.
TEST_P(PrecedenceTest, BuildsTheTree) {
  Expression& e = Parse(GetParam().source);
  EXPECT_EQ(Render(e.root), GetParam().tree);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(NextToken(), TK_END_OF_LINE);
  EXPECT_TRUE(reported.empty());
}

// Prefix operators bind tighter than any binary one, so -A ^ B is (-A) ^ B. Powers group to the
// left: 2 ^ 3 ^ 2 would mean 8 ^ 2 = 64, not 2 ^ 9 = 512. MOD is looser than \, which is looser
// than * and /. A unary plus and a leading # leave no node. In the last case constant strings are
// folded: "x" + "y" gives "xy", the comparison is true, and the tree is the single constant -1.
INSTANTIATE_TEST_SUITE_P(
    Levels, PrecedenceTest,
    ::testing::Values(
        TreeCase{"A + B * C ^ D", "(A + (B * (C ^ D)))"}, TreeCase{"A ^ B ^ C", "((A ^ B) ^ C)"},
        TreeCase{"-A ^ B", "((-A) ^ B)"}, TreeCase{"NOT A = B", "((NOT A) = B)"},
        TreeCase{"NOT A AND B", "((NOT A) AND B)"}, TreeCase{"- NOT A", "(NOT (-A))"},
        TreeCase{"A MOD B \\ C", "(A MOD (B \\ C))"}, TreeCase{"A \\ B * C", "(A \\ (B * C))"},
        TreeCase{"A - B - C", "((A - B) - C)"}, TreeCase{"A / B * C", "((A / B) * C)"},
        TreeCase{"A + B = C - D", "((A + B) = (C - D))"},
        TreeCase{"A OR B = C AND D", "(A OR ((B = C) AND D))"},
        TreeCase{"A IMP B EQV C XOR D OR A", "(A IMP (B EQV (C XOR (D OR A))))"},
        TreeCase{"A IMP B IMP C", "((A IMP B) IMP C)"}, TreeCase{"(A + B) * C", "((A + B) * C)"},
        TreeCase{"+A - +B", "(A - B)"}, TreeCase{"##A", "A"},
        TreeCase{"\"x\" + \"y\" = \"xy\"", "-1"}));

// The second argument of Parse makes the equals sign a terminator instead of a comparison. It has
// to stay unread, so that whoever parses an assignment can still find it after the target.
TEST_F(ParserTest, StopAtEqualsEndsTheExpressionBeforeTheEqualsSign) {
  Expression& e = Parse("A = 1", true);
  EXPECT_EQ(Render(e.root), "A");
  EXPECT_EQ(NextToken(), TK_EQ);
}

TEST_F(ParserTest, ComparisonChainReportsOneSyntaxErrorAndCompilesLeftToRight) {
  Expression& three = Parse("A < B < C");
  EXPECT_EQ(Render(three.root), "((A < B) < C)");
  EXPECT_FALSE(three.ok);
  EXPECT_EQ(Codes(), std::vector<int16_t>{2});

  // Emptied so that the next check counts only its own reports: two surplus comparisons in one
  // chain must still give a single code 2.
  reported.clear();
  Parse("A < B < C < D");
  EXPECT_EQ(Codes(), std::vector<int16_t>{2});
}

TEST_F(ParserTest, UndeclaredVariableWarnsAndIsDeclaredByItsSuffix) {
  Expression& e = Parse("N% + M");
  EXPECT_EQ(reported, (std::vector<Reported>{{2002, "N"}, {2002, "M"}}));
  EXPECT_TRUE(e.ok);
  // The suffix is not part of the stored name: N% is found as N with the integer type, while M,
  // which has no suffix, becomes a double.
  Symbol* n = Job().globalScope->Find("N", DT_INTEGER, SK_VARIABLE);
  ASSERT_NE(n, nullptr);
  Symbol* m = Job().globalScope->Find("M", DT_DOUBLE, SK_VARIABLE);
  ASSERT_NE(m, nullptr);
}

TEST_F(ParserTest, UndeclaredVariableInsideAProcedureBecomesALocal) {
  ProcedureSymbol* proc = ProcedureSymbol::Create(Job().globalScope, "P", DT_VOID);
  Job().currentScope = proc->locals;
  Parse("LOCALX");
  // The scope is put back before the checks, because a failing ASSERT leaves the test at once and
  // would skip a later restore.
  Job().currentScope = Job().globalScope;
  EXPECT_EQ(reported, (std::vector<Reported>{{2002, "LOCALX"}}));
  Symbol* local = proc->locals->Find("LOCALX", DT_VOID, SK_VARIABLE);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->mode, STORAGE_FRAME);
  // The lookup in the global scope must fail, which shows that the name was declared in the
  // procedure alone and not in both places.
  EXPECT_EQ(Job().globalScope->Find("LOCALX", DT_VOID, SK_VARIABLE), nullptr);
}

TEST_F(ParserTest, UndeclaredArrayReportsTenAndTakesItsDimensionsFromTheFirstUse) {
  Expression& e = Parse("Q(1, 2)");
  EXPECT_EQ(Codes(), std::vector<int16_t>{10});
  EXPECT_EQ(Render(e.root), "Q(1,2)");
  auto* q = static_cast<ArraySymbol*>(Job().globalScope->Find("Q", DT_VOID, SK_ARRAY));
  ASSERT_NE(q, nullptr);
  // Two subscripts in Q(1, 2) give the new array two dimensions.
  EXPECT_EQ(q->dimensions, 2);
}

TEST_F(ParserTest, ArgumentsWithoutParenthesesOnlyForACallStatement) {
  ProcedureSymbol::Create(Job().globalScope, "F", DT_VOID)->typeFixed = 1;
  Expression& call = Parse("F 1, 2", false, true);
  ASSERT_EQ(call.root->NodeKind(), NK_CALL);
  EXPECT_EQ(static_cast<CallNode*>(call.root)->args->count, 2);
  EXPECT_EQ(NextToken(), TK_END_OF_LINE);

  // Without the call statement flag, F is already a complete operand with no arguments. The parser
  // stops there and the number 1 is the next token.
  Expression& bare = Parse("F 1, 2");
  ASSERT_EQ(bare.root->NodeKind(), NK_CALL);
  EXPECT_EQ(static_cast<CallNode*>(bare.root)->args->count, 0);
  EXPECT_EQ(NextToken(), TK_NUMBER);
}

TEST_F(ParserTest, RecordMembersFollowTheChainAndGiveItTheirType) {
  RecordSymbol* inner = Type("INNER", {{"V", DT_INTEGER}});
  RecordSymbol* outer = Type("OUTER", {{"X", DT_DOUBLE}});
  RecordSymbol* link = RecordSymbol::CreateVariable(outer->members, "IN", inner);
  link->typeFixed = 1;
  // IN was added after Type had built OUTER with X alone, so the size is taken again from the
  // grown member scope. This must come before R is created from the type.
  outer->size = uint16_t(outer->members->dataSize);
  RecordSymbol::CreateVariable(Job().globalScope, "R", outer)->typeFixed = 1;

  Expression& e = Parse("R.IN.V");
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(Render(e.root), "R.IN.V");
  // The whole chain takes the type of its last member, here the integer V, and not that of the
  // record R.
  EXPECT_EQ(e.root->type, DT_INTEGER);
}

struct ErrorCase {
  const char* source;
  int16_t code;
  const char* argument;  // null: the message has no argument
  uint16_t left;         // the token the parser must leave behind
};

class ParseErrorTest : public ParserTest, public ::testing::WithParamInterface<ErrorCase> {
 protected:
  // The names are set up for the error table: M has one dimension, so two subscripts are too many;
  // P is a record whose only member is X, so P.Z is unknown and P.X.Y goes one step too far. The
  // base SetUp runs first, as it also declares A to D.
  void SetUp() override {
    ParserTest::SetUp();
    Variable("I", DT_INTEGER);
    Array("M", DT_DOUBLE, 1);
    ProcedureSymbol::Create(Job().globalScope, "F", DT_DOUBLE)->typeFixed = 1;
    ProcedureSymbol::Create(Job().globalScope, "SPC", DT_FIXSTRING)->typeFixed = 1;
    RecordSymbol* type = Type("T", {{"X", DT_INTEGER}});
    RecordSymbol::CreateVariable(Job().globalScope, "P", type)->typeFixed = 1;
  }
};

TEST_P(ParseErrorTest, ReportsTheFirstErrorAndClearsOk) {
  const ErrorCase& c = GetParam();
  Expression& e = Parse(c.source);
  // This has to be an ASSERT, because front() on an empty vector is undefined. Only the first
  // report is compared; further ones may follow it.
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front().code, c.code);
  if (c.argument != nullptr) {
    EXPECT_EQ(reported.front().argument, c.argument);
  }
  EXPECT_FALSE(e.ok);
  // Even a failed parse must hand back a tree, so ok, and not a null root, is what tells a caller
  // about the error.
  ASSERT_NE(e.root, nullptr);
  EXPECT_EQ(NextToken(), c.left);
}

// Many(3) gives "(1,1,1)".
std::string Many(int n) {
  std::string list = "(";
  for (int i = 0; i < n; ++i) list += i ? ",1" : "1";
  return list + ")";
}
// The table keeps only the pointers from c_str(), so these strings must outlive the running tests.
// A temporary in the table would leave the pointer dangling.
const std::string SIXTY_ONE_SUBSCRIPTS = "M" + Many(61);
const std::string SIXTY_ONE_ARGUMENTS = "F" + Many(61);

// The last column fixes how far recovery goes: A + ) consumes the parenthesis, but A + : keeps the
// colon, so the next statement on the line can still be parsed. For type errors, 1017 names the
// right operand, as in "s" + A, while the rows with 13 carry no argument. With 1020, P.Z names the
// missing member, but A.X names the variable that has no members.
INSTANTIATE_TEST_SUITE_P(
    Codes, ParseErrorTest,
    ::testing::Values(ErrorCase{"(A + B", 1002, nullptr, TK_END_OF_LINE},
                      ErrorCase{"A + )", 1034, ")", TK_END_OF_LINE},
                      ErrorCase{"A *", 1034, "CRLF", TK_END_OF_LINE},
                      ErrorCase{"A + : B = 1", 1034, ":/CRLF", TK_COLON},
                      ErrorCase{"2 ^ -1", 1034, "-", TK_END_OF_LINE},
                      ErrorCase{"I$", 1005, "I", TK_END_OF_LINE},
                      ErrorCase{"M(1, 2)", 1045, "M", TK_END_OF_LINE},
                      ErrorCase{"F(1, 2,)", 1004, ")", TK_END_OF_LINE},
                      ErrorCase{"F(1 2)", 1004, "???", TK_NUMBER},
                      ErrorCase{"F(1,", 1004, "CRLF", TK_END_OF_LINE},
                      ErrorCase{"M(1", 1002, nullptr, TK_END_OF_LINE},
                      ErrorCase{"M(P)", 1044, nullptr, TK_END_OF_LINE},
                      ErrorCase{SIXTY_ONE_SUBSCRIPTS.c_str(), 1006, nullptr, TK_END_OF_LINE},
                      ErrorCase{SIXTY_ONE_ARGUMENTS.c_str(), 1007, nullptr, TK_END_OF_LINE},
                      ErrorCase{"SPC(3)", 1023, "SPC", TK_END_OF_LINE},
                      ErrorCase{"P.Z", 1020, "Z", TK_END_OF_LINE},
                      ErrorCase{"P.X.Y", 1048, nullptr, TK_END_OF_LINE},
                      ErrorCase{"P.", 1004, "CRLF", TK_END_OF_LINE},
                      ErrorCase{"A.X", 1020, "A", TK_END_OF_LINE},
                      ErrorCase{"BASE", 2, nullptr, TK_END_OF_LINE},
                      ErrorCase{"\"s\" + A", 1017, "A", TK_END_OF_LINE},
                      ErrorCase{"A + \"s\"", 13, nullptr, TK_END_OF_LINE},
                      ErrorCase{"1 - \"s\"", 13, nullptr, TK_END_OF_LINE},
                      ErrorCase{"\"s\" - \"t\"", 13, nullptr, TK_END_OF_LINE},
                      ErrorCase{"-\"s\"", 13, nullptr, TK_END_OF_LINE},
                      ErrorCase{"1 + P", 1017, "P", TK_END_OF_LINE},
                      ErrorCase{"P + 1", 13, nullptr, TK_END_OF_LINE}));

TEST_F(ParserTest, SpcAndTabAreAcceptedInPrintItems) {
  ProcedureSymbol::Create(Job().globalScope, "TAB", DT_STRING)->typeFixed = 1;
  // The fourth argument marks a print item. Without it, SPC(3) in the error table is refused with
  // 1023.
  Expression& e = Parse("TAB(3)", false, false, true);
  EXPECT_TRUE(reported.empty());
  EXPECT_TRUE(e.ok);
}

// An error at the end of one line must not swallow the next line.
TEST_F(ParserTest, AnOperandMissingAtTheEndOfALineLeavesTheNextLineAlone) {
  Open("A +\nLET B = 1");
  Expression e;
  ParseExpression(&e);
  EXPECT_EQ(Codes(), std::vector<int16_t>{1034});
  EXPECT_EQ(NextToken(), TK_END_OF_LINE);
  EXPECT_EQ(NextToken(), TK_LET);
  EXPECT_EQ(Job().tokenSource->LineNumber(), 2);
}

TEST_F(ParserTest, ArgumentErrorsInvalidateTheWholeExpression) {
  Array("M", DT_DOUBLE, 1);
  // The fault lies in the subscript's own expression, yet ok must be cleared on the outer one,
  // whose other operand A is fine.
  Expression& e = Parse("A + M(1 +)");
  EXPECT_FALSE(e.ok);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front().code, ERR_BAD_SYMBOL);
}

// A token source that hands out a fixed sequence of codes (a damaged
// recording can hold any sequence), then the end of the statement.
class SequenceSource final : public TokenSource {
 public:
  explicit SequenceSource(std::vector<uint16_t> codes) : codes_(std::move(codes)) {}
  uint16_t NextToken(bool) override {
    uint16_t code;
    // Tokens the parser pushed back come first and return early, so they neither advance the
    // sequence nor change the end-of-statement state.
    if (PopPushedToken(code)) return code;
    // Once the codes run out, the end of the line is returned however often it is asked for, so
    // reading on never passes the end of the vector.
    code = next_ < codes_.size() ? codes_[next_++] : uint16_t(TK_END_OF_LINE);
    endOfStatement_ = endsStatement(code);
    lastCode_ = code;
    return code;
  }
  const char* TokenText() override { return ""; }
  int16_t TokenType() override { return DT_DOUBLE; }
  void SetTokenType(int16_t) override {}
  double TokenValue() override { return 1.0; }
  void SetErrorText(const char* text) override { argument_ = text ? text : ""; }
  void ReportError(int16_t code) override {
    // After the first error, further codes below 2000 are dropped, while warnings such as 2002
    // still pass.
    if (statementError_ && code < 2000) return;
    DeliverDiagnostic(code, argument_.c_str(), 0, 0);
    if (code < 2000) statementError_ = true;
  }

 private:
  std::vector<uint16_t> codes_;
  size_t next_ = 0;
  std::string argument_;
};

// A damaged token stream could nest without end; the parser stops at a
// bound instead of exhausting the machine stack.
TEST_F(ParserTest, NestingBeyondTheBoundIsRefused) {
  std::vector<uint16_t> codes(100000, uint16_t('('));
  codes.push_back(TK_NUMBER);
  // The job holds a plain pointer, so the old source is deleted here before the new one takes its
  // place.
  delete Job().tokenSource;
  Job().tokenSource = new SequenceSource(codes);
  Expression e;
  ParseExpression(&e);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), (Reported{1018, "EXPRESSION"}));
  EXPECT_FALSE(e.ok);
}

TEST_F(ParserTest, OperatorsBeyondTheBoundAreRefused) {
  std::vector<uint16_t> codes;
  // This builds 1 + 1 + ... with 100000 operators, 200001 tokens in all. No parenthesis is
  // involved, but a left-grouping tree gains a level with each operator, so a long flat chain
  // needs a limit as much as deep nesting does.
  for (int i = 0; i < 100000; ++i) codes.insert(codes.end(), {TK_NUMBER, TK_PLUS});
  codes.push_back(TK_NUMBER);
  delete Job().tokenSource;
  Job().tokenSource = new SequenceSource(codes);
  Expression e;
  ParseExpression(&e);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), (Reported{1018, "EXPRESSION"}));
  EXPECT_FALSE(e.ok);
}

}  // namespace
}  // namespace mirel::test
