// The scanner's tokens for single lines: codes, types, texts and values,
// and the diagnostics each lexeme raises.
#include <gtest/gtest.h>

#include "compiler/scanner/keyword_table.h"
#include "tests/scanner/scan_fixture.h"
#include "tests/support/param_names.h"

namespace mirel::test {
namespace {

// Also the code that NextToken returns past the end of the source; only AtEndOfSource tells the
// two apart. Being constexpr, it may stand in a braced list of unsigned char, where a variable
// uint16_t would be a narrowing error.
constexpr uint16_t EOL = TK_END_OF_LINE;

// The text is passed apart from the code because it is that of the last lexeme read. The scanner
// looks at the following lexeme to tell one-word from two-word keywords, so "end if" gives
// TK_END_IF with "IF" and "END X" gives TK_END with "X".
Scanned Kw(uint16_t code, const char* text) { return {code, TT_VOID, text, 0.0}; }
// For characters that are their own token code. The byte 0xE4 is written out in the table instead,
// because its code '?' differs from its text.
Scanned Ch(char c) { return {uint16_t(c), TT_VOID, std::string(1, c), 0.0}; }
// The type comes from the suffix and the suffix is not part of the text: a$ is A with
// TT_STRING_NAME, while a bare name has TT_VOID.
Scanned Name(const char* text, int16_t type = TT_VOID) { return {TK_NAME, type, text, 0.0}; }
Scanned Label(const char* text) { return {TK_LABEL, TT_VOID, text, 0.0}; }
// Numbers carry no text. The type stays TT_DOUBLE even for a literal with a suffix, which changes
// only the value: 7.9% is 7. Values are compared exactly, without a tolerance.
Scanned Num(double value, int16_t type = TT_DOUBLE) { return {TK_NUMBER, type, "", value}; }
Scanned Str(const char* text) { return {TK_STRING, TT_STRING, text, 0.0}; }
Scanned End() { return {EOL, TT_VOID, "\n", 0.0}; }

// The source is a bare pointer, so its text must live until the tests run: a literal, or a string
// at namespace scope such as LONG_NAME. The diagnostics list holds codes only, in the order they
// are raised.
struct LexemeCase {
  const char* source;
  std::vector<Scanned> tokens;
  std::vector<int16_t> diagnostics;
};

void PrintTo(const LexemeCase& c, std::ostream* out) { PrintCase<&LexemeCase::source>(c, out); }

// gtest builds a new fixture for each case, so the collected diagnostics start empty every time.
class LexemeTest : public ScanFixture, public ::testing::WithParamInterface<LexemeCase> {};

TEST_P(LexemeTest, GivesTokensAndDiagnostics) {
  const LexemeCase& c = GetParam();
  // The scan must come before the check of Codes(), because the diagnostics are collected while
  // the tokens are read. Most sources have no line end, yet their last line still closes with
  // End().
  EXPECT_EQ(ScanAll(c.source), c.tokens) << c.source;
  EXPECT_EQ(Codes(), c.diagnostics) << c.source;
}

// 45 characters: the first 40 are kept and XYZ12 is cut off, with warning 2001.
const std::string LONG_NAME = "A234567890123456789012345678901234567890XYZ12";

// Many number cases begin with '=' because plain digits at the start of a line would be a label. A
// faulty character is reported and skipped while the digits go on: 1.2.3 loses its second point
// and becomes 1.23, 1E2E3 becomes 1E23. A value too large for its suffix is held at the limit with
// code 6, as 40000% at 32767, whereas a fraction is dropped silently. &H123456789 keeps its first
// eight digits. A minus is a token of its own, so -2.5& is '-' followed by 2.
INSTANTIATE_TEST_SUITE_P(
    Lexemes, LexemeTest,
    ::testing::Values(
        // Line numbers are labels at the start of a line and after jumps only.
        LexemeCase{"10 PRINT 1", {Label("10"), Kw(TK_PRINT, "PRINT"), Num(1), End()}, {}},
        LexemeCase{"GOTO 10", {Kw(TK_GOTO, "GOTO"), Label("10"), End()}, {}},
        LexemeCase{"X = 10", {Name("X"), Kw(TK_EQ, "="), Num(10), End()}, {}},
        LexemeCase{"Start: PRINT 1", {Label("START"), Kw(TK_PRINT, "PRINT"), Num(1), End()}, {}},
        LexemeCase{"X: Y", {Label("X"), Name("Y"), End()}, {}},
        // A keyword before a colon is the statement, and the colon separates.
        LexemeCase{
            "DO: LOOP", {Kw(TK_DO, "DO"), Kw(TK_COLON, ":"), Kw(TK_LOOP, "LOOP"), End()}, {}},
        LexemeCase{"ELSE: X", {Kw(TK_ELSE, "ELSE"), Kw(TK_COLON, ":"), Name("X"), End()}, {}},
        LexemeCase{"PRINT X: Y",
                   {Kw(TK_PRINT, "PRINT"), Name("X"), Kw(TK_COLON, ":"), Name("Y"), End()},
                   {}},
        // Suffixes, and a blank before one.
        LexemeCase{
            "a$ A$ a $",
            {Name("A", TT_STRING_NAME), Name("A", TT_STRING_NAME), Name("A"), Ch('$'), End()},
            {}},
        LexemeCase{"i% l& d# s!",
                   {Name("I", TT_INTEGER), Name("L", TT_LONG), Name("D", TT_DOUBLE),
                    Name("S", TT_DOUBLE), End()},
                   {2004}},
        LexemeCase{"my_var2", {Name("MY_VAR2"), End()}, {}},
        LexemeCase{LONG_NAME.c_str(), {Name(LONG_NAME.substr(0, 40).c_str()), End()}, {2001}},
        // Numbers.
        LexemeCase{"= 1.5D3 1.5e+3 2E-2 .5",
                   {Kw(TK_EQ, "="), Num(1500), Num(1500), Num(0.02), Num(0.5), End()},
                   {}},
        LexemeCase{"= 1.2.3", {Kw(TK_EQ, "="), Num(1.23), End()}, {1032}},
        LexemeCase{"= 1E2E3", {Kw(TK_EQ, "="), Num(1e23), End()}, {1032}},
        LexemeCase{"= 40000%", {Kw(TK_EQ, "="), Num(32767), End()}, {6}},
        LexemeCase{"-5%", {Kw(TK_MINUS, "-"), Num(5), End()}, {}},
        LexemeCase{"= 7.9% -2.5&", {Kw(TK_EQ, "="), Num(7), Kw(TK_MINUS, "-"), Num(2), End()}, {}},
        LexemeCase{"= 3000000000&", {Kw(TK_EQ, "="), Num(2147483647), End()}, {6}},
        LexemeCase{"= 1E39!", {Kw(TK_EQ, "="), Num(3.402823e+38), End()}, {2004}},
        LexemeCase{"= 1E999", {Kw(TK_EQ, "="), Num(1.7976931348623157e308), End()}, {6}},
        LexemeCase{"&HFF &O777 &h10&", {Num(255), Num(511), Num(16), End()}, {}},
        LexemeCase{"&HFFFFFFFF &HFFFF", {Num(-1), Num(65535), End()}, {}},
        LexemeCase{"&H123456789", {Num(0x12345678), End()}, {6}},
        LexemeCase{"&O78", {Num(7), End()}, {1032}}, LexemeCase{"&X1", {Num(1), End()}, {1032}},
        LexemeCase{"X = &", {Name("X"), Kw(TK_EQ, "="), Num(0), End()}, {1032}},
        // Strings.
        LexemeCase{"\"a\"\"b\"\"c\"", {Str("a\"b\"c"), End()}, {}},
        LexemeCase{"\"\" \"x y\"", {Str(""), Str("x y"), End()}, {}},
        LexemeCase{"\"open", {Str("open"), End()}, {1004}},
        // Operators and characters.
        LexemeCase{"<> >= <=", {Kw(TK_NE, "<>"), Kw(TK_GE, ">="), Kw(TK_LE, "<="), End()}, {}},
        LexemeCase{"><", {Kw(TK_GT, ">"), Kw(TK_LT, "<"), End()}, {}},
        LexemeCase{"=<", {Kw(TK_EQ, "="), Kw(TK_LT, "<"), End()}, {}},
        LexemeCase{
            "(a, b); #1",
            {Ch('('), Name("A"), Ch(','), Name("B"), Ch(')'), Ch(';'), Ch('#'), Num(1), End()},
            {}},
        LexemeCase{"\\ ^ * /",
                   {Kw(TK_IDIV, "\\"), Kw(TK_POWER, "^"), Kw(TK_MUL, "*"), Kw(TK_DIV, "/"), End()},
                   {}},
        // Keywords, two-word keywords, shared codes.
        LexemeCase{"end if", {Kw(TK_END_IF, "IF"), End()}, {}},
        LexemeCase{"ENDIF", {Name("ENDIF"), End()}, {}},
        LexemeCase{"END X", {Kw(TK_END, "X"), Name("X"), End()}, {}},
        LexemeCase{"END\nX", {Kw(TK_END, "\n"), End(), Name("X"), End()}, {}},
        LexemeCase{
            "END SUB END FUNCTION END SELECT END DEF END TYPE END CLASS",
            {Kw(TK_END_SUB, "SUB"), Kw(TK_END_FUNCTION, "FUNCTION"), Kw(TK_END_SELECT, "SELECT"),
             Kw(TK_END_DEF, "DEF"), Kw(TK_END_TYPE, "TYPE"), Kw(TK_END_CLASS, "CLASS"), End()},
            {}},
        LexemeCase{"LINE INPUT", {Kw(TK_LINE_INPUT, "INPUT"), End()}, {}},
        LexemeCase{"LINE X", {Kw(TK_LINE, "X"), Name("X"), End()}, {}},
        LexemeCase{"SYSTEM STOP PTR POINTER",
                   {Kw(TK_STOP, "SYSTEM"), Kw(TK_STOP, "STOP"), Kw(TK_POINTER, "PTR"),
                    Kw(TK_POINTER, "POINTER"), End()},
                   {}},
        LexemeCase{"DIM x AS SINGLE",
                   {Kw(TK_DIM, "DIM"), Name("X"), Kw(TK_AS, "AS"), Kw(TK_DOUBLE, "SINGLE"), End()},
                   {2004}},
        LexemeCase{"IF X THEN 20 ELSE 30",
                   {Kw(TK_IF, "IF"), Name("X"), Kw(TK_THEN, "THEN"), Label("20"),
                    Kw(TK_ELSE, "ELSE"), Label("30"), End()},
                   {}},
        // Comments.
        LexemeCase{"PRINT 1 ' rest", {Kw(TK_PRINT, "PRINT"), Num(1), End()}, {}},
        LexemeCase{"REM all of it", {End()}, {}},
        LexemeCase{"REMARK = 1", {Name("REMARK"), Kw(TK_EQ, "="), Num(1), End()}, {}},
        // Bytes above 127 are no token of their own.
        LexemeCase{
            "X = \xE4", {Name("X"), Kw(TK_EQ, "="), {'?', TT_VOID, "\xE4", 0.0}, End()}, {1034}}),
    ByField<&LexemeCase::source>());

// To rule out LINE INPUT the scanner has to read X before it can return TK_LINE. X is then
// delivered as the next token and must not enter the recording a second time.
TEST_F(ScanFixture, SecondLexemeOfTwoWordKeywordIsRecordedOnce) {
  TextTokenSource& source = Open("LINE X\n");
  Drain(source);
  const unsigned char* bytes = source.Recording();
  // Leaves out the seven bytes that stand before the first token. The recording grows as tokens
  // are read, so it is taken after Drain.
  std::vector<unsigned char> items(bytes + 7, bytes + source.RecordingLength());
  EXPECT_EQ(items, (std::vector<unsigned char>{TK_LINE, TK_NAME, 1, 'X', EOL}));
}

TEST_F(ScanFixture, DataItemsKeepTheirCaseWithoutSuffixes) {
  TextTokenSource& source = Open("DATA abc, Def$, 12\n");
  EXPECT_EQ(source.NextToken(false), TK_DATA);
  // Switched off once DATA has been read and before the first item is scanned. From here a word
  // comes back as a string in its own case, and a '$' after it becomes a separate character token;
  // numbers scan as before.
  source.EnableTypeSuffixes(false);
  std::vector<Scanned> items = Drain(source);
  EXPECT_EQ(items, (std::vector<Scanned>{Str("abc"), Ch(','), Str("Def"), Ch('$'), Ch(','), Num(12),
                                         End()}));
}

TEST_F(ScanFixture, DiagnosticsCarryLineAndColumnOfTheirToken) {
  ScanAll("X = 1\n  Y = 1.2.3\n\tZ = \"abc\n");
  // Columns count from 1 and a tab counts as one. The position is the start of the lexeme, not the
  // faulty character: in the second line the number starts at column 7, although its extra point
  // is at column 10.
  EXPECT_EQ(diagnostics_, (std::vector<Diagnostic>{{1032, ".", 2, 7}, {1004, "\"", 3, 6}}));
}

TEST_F(ScanFixture, OnlyTheFirstErrorOfAStatementIsPassedOn) {
  // Two statements with an error each, then one statement with two errors
  // and a warning (warnings are not limited).
  ScanAll("X = 1.2.3 : Y = 1.2.3\nZ = 1.2.3 + \"open !\nW! = 1.2.3 + 5.5.5\n");
  // In order: X, Y, Z, then the suffix of W! and the first number after it. The open string in Z
  // and the 5.5.5 in W are silent, each being the second error of its statement. Drain clears the
  // error flag at every statement end, which lets Y report again after the colon.
  EXPECT_EQ(Codes(), (std::vector<int16_t>{1032, 1032, 1032, 2004, 1032}));
}

TEST_F(ScanFixture, OverLongLineIsCutWithWarning) {
  // 5 characters before the text, 300 letters and the closing quote make 306, so 51 are lost.
  std::string line = "X = \"" + std::string(300, 'a') + "\"";
  std::vector<Scanned> tokens = ScanAll(line + "\nY = 1\n");
  ASSERT_GE(tokens.size(), 3u);
  EXPECT_EQ(tokens[2].text, std::string(250, 'a'));  // 255 kept: X, blanks, '=', quote
  // The cut takes the closing quote with it, so the long-line warning is followed by the error for
  // an open string.
  EXPECT_EQ(Codes(), (std::vector<int16_t>{2000, 1004}));
  // The rest of the long line is thrown away and not scanned as a line of its own: after X, '=',
  // the string and the line end comes Y.
  EXPECT_EQ(tokens[4], Name("Y"));
}

TEST_F(ScanFixture, LineOfExactly255CharactersIsKept) {
  // 5 + 249 + 1 = 255, the longest line that passes without a warning.
  std::string line = "X = \"" + std::string(249, 'a') + "\"";
  ASSERT_EQ(line.size(), 255u);
  std::vector<Scanned> tokens = ScanAll(line + "\n");
  EXPECT_EQ(tokens[2].text, std::string(249, 'a'));
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ScanFixture, LineEndsOfTextInMemory) {
  // CR LF, LF, and a last line without line end; a lone CR cuts the line.
  EXPECT_EQ(ScanAll("A\r\nB\nC"),
            (std::vector<Scanned>{Name("A"), End(), Name("B"), End(), Name("C"), End()}));
  // A second scan in the same test adds to the same list, so the first scan's entries are dropped.
  diagnostics_.clear();
  // B is lost: everything from the lone CR to the next LF is cut, with the same warning 2000 as
  // for a line that is too long.
  EXPECT_EQ(ScanAll("A\rB\nC\n"), (std::vector<Scanned>{Name("A"), End(), Name("C"), End()}));
  EXPECT_EQ(Codes(), (std::vector<int16_t>{2000}));
}

TEST_F(ScanFixture, EndOfSourceStaysAndEndsTheStatement) {
  TextTokenSource& source = Open("X");
  EXPECT_EQ(source.NextToken(false), TK_NAME);
  EXPECT_FALSE(source.AtEndOfStatement());
  EXPECT_EQ(source.NextToken(false), EOL);
  // This line end closes the last line, which has none in the text. Only the next read reports the
  // end of the source.
  EXPECT_FALSE(source.AtEndOfSource());
  // Reading on past the end is allowed and keeps giving the same answer.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(source.NextToken(false), EOL);
    EXPECT_TRUE(source.AtEndOfSource());
    EXPECT_TRUE(source.AtEndOfStatement());
  }
}

TEST_F(ScanFixture, PushBackHoldsTwoTokens) {
  TextTokenSource& source = Open("A B C\n");
  uint16_t a = source.NextToken(false);
  // Peeking fills one of the two places with B; pushing A back fills the other.
  EXPECT_EQ(source.PeekToken(false), TK_NAME);  // B, now pushed
  source.PushToken(a);
  source.PushToken(TK_PRINT);  // third: refused
  // The refused push is reported at column 3, where B stands, the last token scanned so far.
  EXPECT_EQ(diagnostics_, (std::vector<Diagnostic>{{1018, "PUSHTOKEN", 1, 3}}));
  // The refusal leaves the two held tokens alone: two reads return them, and the third scans C
  // from the text.
  EXPECT_EQ(source.NextToken(false), TK_NAME);
  EXPECT_EQ(source.NextToken(false), TK_NAME);
  EXPECT_EQ(source.NextToken(false), TK_NAME);
  EXPECT_STREQ(source.TokenText(), "C");
  EXPECT_EQ(source.NextToken(false), EOL);
  EXPECT_TRUE(source.AtEndOfStatement());
}

TEST_F(ScanFixture, SuffixesCanBeSwitchedBackOn) {
  TextTokenSource& source = Open("a$ b$\n");
  // Switching takes effect only for lexemes not yet scanned. The word a is read without its '$',
  // which therefore stays in the line and comes out alone even after suffixes are on again.
  source.EnableTypeSuffixes(false);
  source.NextToken(false);
  EXPECT_EQ(source.TokenType(), TT_STRING);
  source.EnableTypeSuffixes(true);
  source.NextToken(false);  // the '$' left over
  source.NextToken(false);
  EXPECT_EQ(source.TokenType(), TT_STRING_NAME);
  EXPECT_STREQ(source.TokenText(), "B");
}

}  // namespace
}  // namespace mirel::test
