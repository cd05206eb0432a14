// The formatter's rules, one table of (input, expected) per rule. Every
// expected text is also checked to stay as it is when formatted again.
#include <gtest/gtest.h>

#include <string>

#include "compiler/format/format_source.h"

namespace mirel::format {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

void CheckCases(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].input);
    FormatResult once = FormatSource(cases[i].input);
    ASSERT_EQ(once.status, 0);
    EXPECT_EQ(once.text, cases[i].expected);
    EXPECT_EQ(once.changed, once.text != cases[i].input);
    FormatResult twice = FormatSource(once.text);
    EXPECT_EQ(twice.text, once.text);
    EXPECT_FALSE(twice.changed);
  }
}

#define CHECK_CASES(table) CheckCases(table, sizeof table / sizeof table[0])

TEST(FormatRules, KeywordsUpperCaseNamesAsFirstWritten) {
  const Case cases[] = {
      {"print 1\n", "PRINT 1\n"},
      {"Dim Total as Integer\ntotal = 1\nTOTAL = 2\n",
       "DIM Total AS INTEGER\nTotal = 1\nTotal = 2\n"},
      // The suffix stays as written; the name part follows the first spelling.
      {"myName$ = \"a\"\nMYNAME$ = myname$ + \"b\"\n",
       "myName$ = \"a\"\nmyName$ = myName$ + \"b\"\n"},
      // Built-in functions, host commands and host constants as the tables spell them.
      {"x$ = left$(\"ab\", 1) + Chr$(65)\n", "x$ = LEFT$(\"ab\", 1) + CHR$(65)\n"},
      // Strings and numbers keep their text (letters in numbers upper case).
      {"x = &hff + 1e3\nprint \"print  Hi\"\n", "x = &HFF + 1E3\nPRINT \"print  Hi\"\n"},
      {"end if\nendif\n", "END IF\nendif\n"},
      // A procedure of the program's own keeps its spelling, though built in.
      {"declare function Repeat$(s$)\nx$ = repeat$(\"a\")\n",
       "DECLARE FUNCTION Repeat$ (s$)\nx$ = Repeat$(\"a\")\n"},
      {"line input a$\n", "LINE INPUT a$\n"},
  };
  CHECK_CASES(cases);
}

TEST(FormatRules, Spacing) {
  const Case cases[] = {
      {"x=1+2*3\n", "x = 1 + 2 * 3\n"},
      {"x = a  MOD  b\n", "x = a MOD b\n"},
      {"if a<>b and c<=d then x=1\n", "IF a <> b AND c <= d THEN x = 1\n"},
      // Unary minus and plus stick to their operand.
      {"x = -1 * - y + (-z)\n", "x = -1 * -y + (-z)\n"},
      {"x = a-1\n", "x = a - 1\n"},
      {"print a;b,c;\n", "PRINT a; b, c;\n"},
      {"x = f ( 1 ,2 )\n", "x = f(1, 2)\n"},
      {"print #1 , x\n", "PRINT #1, x\n"},
      {"r . x = 1\n", "r.x = 1\n"},
      {"x = 1 : y = 2\n", "x = 1: y = 2\n"},
      {"print \"a\"; : print \"b\",:x=1\n", "PRINT \"a\"; : PRINT \"b\", : x = 1\n"},
      {"if (a) then x = not (b)\n", "IF (a) THEN x = NOT (b)\n"},
      // Blanks that keep lexemes apart stay: 'a $' is a name and a '$'.
      {"print a $\n", "PRINT a $\n"},
      // '=<' is two operators; they stay two.
      {"x = a =< b\n", "x = a = < b\n"},
  };
  CHECK_CASES(cases);
}

TEST(FormatRules, BlocksIndentByTwo) {
  const Case cases[] = {
      {"if a then\nx=1\nelseif b then\nx=2\nelse\nx=3\nend if\n",
       "IF a THEN\n  x = 1\nELSEIF b THEN\n  x = 2\nELSE\n  x = 3\nEND IF\n"},
      // A single-line IF is no block.
      {"if a then x = 1 else x = 2\nprint x\n", "IF a THEN x = 1 ELSE x = 2\nPRINT x\n"},
      {"if a then ' block\nx=1\nend if\n", "IF a THEN ' block\n  x = 1\nEND IF\n"},
      {"select case x\ncase 1\nprint 1\ncase else\nprint 2\nend select\n",
       "SELECT CASE x\n  CASE 1\n    PRINT 1\n  CASE ELSE\n    PRINT 2\nEND SELECT\n"},
      {"for i=1 to 3\ndo while j<2\nwhile k\nwend\nloop\nnext i\n",
       "FOR i = 1 TO 3\n  DO WHILE j < 2\n    WHILE k\n    WEND\n  LOOP\nNEXT i\n"},
      {"sub Show(a)\nprint a\nend sub\nfunction Twice(a)\nTwice = a * 2\nend function\n",
       "SUB Show (a)\n  PRINT a\nEND SUB\nFUNCTION Twice (a)\n  Twice = a * 2\nEND FUNCTION\n"},
      {"declare sub Show(a)\nprint 1\n", "DECLARE SUB Show (a)\nPRINT 1\n"},
      {"type Point\nx as integer\nend type\n", "TYPE Point\n  x AS INTEGER\nEND TYPE\n"},
      // Method headers inside a CLASS have no body.
      {"class Gauge\npublic\nsub Show\nvalue as integer\nend class\nsub Gauge.Show\nprint 1\nend "
       "sub\n",
       "CLASS Gauge\n  PUBLIC\n  SUB Show\n  value AS INTEGER\nEND CLASS\nSUB Gauge.Show\n  PRINT "
       "1\nEND "
       "SUB\n"},
      {"def fnTwice(a) = a * 2\ndef fnThree(a)\nfnThree = a * 3\nend def\n",
       "DEF fnTwice(a) = a * 2\nDEF fnThree(a)\n  fnThree = a * 3\nEND DEF\n"},
      // ':'-joined statements stay on their line.
      {"for i = 1 to 3: print i: next\nprint 2\n", "FOR i = 1 TO 3: PRINT i: NEXT\nPRINT 2\n"},
      {"   print 1\n\t\tprint 2\n", "PRINT 1\nPRINT 2\n"},
  };
  CHECK_CASES(cases);
}

TEST(FormatRules, LabelsCommentsAndBlankLines) {
  const Case cases[] = {
      // Labels stay at the start of their line; the statement follows after one blank.
      {"for i = 1 to 2\n10   print i\nRetry:\n  goto 10\nnext\n",
       "FOR i = 1 TO 2\n10 PRINT i\nRetry:\n  GOTO 10\nNEXT\n"},
      {"retry: print 1\nGOTO RETRY\n", "retry: PRINT 1\nGOTO retry\n"},
      // A name before a ':' with a blank between is no label, and stays so.
      {"Show : print 1\n", "Show : PRINT 1\n"},
      // Comments stay in their place, indented with the code on lines of their own.
      {"for i = 1 to 2\n' inside\nx=1   ' trailing   \nnext\n",
       "FOR i = 1 TO 2\n  ' inside\n  x = 1 ' trailing\nNEXT\n"},
      {"x=1            ' at column 16\n", "x = 1          ' at column 16\n"},
      {"rem Hello  World\nx = 1 : REM note\n", "rem Hello  World\nx = 1:  REM note\n"},
      // Blank lines are kept (the line numbers of the program stay).
      {"print 1\n\n\n  \nprint 2\n", "PRINT 1\n\n\n\nPRINT 2\n"},
      // Metacommands are kept as written, blanks included.
      {"' $INCLUDE: 'defs.bas  \n", "' $INCLUDE: 'defs.bas  \n"},
  };
  CHECK_CASES(cases);
}

TEST(FormatRules, DataItemsAndLineEnds) {
  const Case cases[] = {
      // DATA items keep their text, case and blanks: they are strings.
      {"data abc,  Hello World , \"x:y\"\nread a$\n",
       "DATA abc,  Hello World , \"x:y\"\nREAD a$\n"},
      {"data 1,2 : print 1\n", "DATA 1,2: PRINT 1\n"},
      {"data rem, x REM tail\n", "DATA rem, x REM tail\n"},
      // CR LF line ends stay; a missing last line end is added.
      {"print 1\r\nprint 2", "PRINT 1\r\nPRINT 2\n"},
      // A last line ended by a lone CR ends in CR LF (found by fuzzing).
      {"MKDIR=ol\r", "MKDIR = ol\r\n"},
      {"", ""},
  };
  CHECK_CASES(cases);
}

TEST(FormatRules, LinesKeptAsWritten) {
  // A line longer than the scanner keeps, and one with a control character,
  // stay exactly as written; the block structure goes on around them.
  std::string longLine = "print \"" + std::string(260, 'x') + "\"  \n";
  const Case cases[] = {
      {"print\x01 1  \nprint 2\n", "print\x01 1  \nPRINT 2\n"},
      {"x = \"\xC3\xA4\" ' \xC3\xA4\n", "x = \"\xC3\xA4\" ' \xC3\xA4\n"},
  };
  CHECK_CASES(cases);
  FormatResult result = FormatSource("for i = 1 to 2\n" + longLine + "next\n");
  EXPECT_EQ(result.text, "FOR i = 1 TO 2\n" + longLine + "NEXT\n");
  EXPECT_EQ(result.keptLines, 1u);
}

}  // namespace
}  // namespace mirel::format
