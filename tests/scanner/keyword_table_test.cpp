// The keyword table: sorted for its binary search, every spelling found,
// described, and the names that messages show for codes.
#include "compiler/scanner/keyword_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/scanner/keyword_descriptions.h"
#include "tests/scanner/scan_fixture.h"
#include "tests/support/param_names.h"

namespace mirel::test {
namespace {

// Walks the keyword table in order, looks up each spelling and then some near misses, and asks
// TokenName for the text that stands for a code. The name tests scan a line first, because a code
// without a spelling of its own is shown with the text of the current token. When that token has
// no printable text either, question marks are expected.
TEST(KeywordTable, IsSortedByBytesAndEveryEntryIsFound) {
  ASSERT_EQ(KeywordTable[KEYWORD_COUNT].code, 0);
  for (int i = 0; i < KEYWORD_COUNT; ++i) {
    if (i > 0) {
      // Strictly less, so a spelling entered twice fails as well as one out of order.
      EXPECT_LT(std::strcmp(KeywordTable[i - 1].spelling, KeywordTable[i].spelling), 0);
    }
    EXPECT_EQ(LookupKeyword(KeywordTable[i].spelling), KeywordTable[i].code)
        << KeywordTable[i].spelling;
  }
}

// Every entry, operators included, has one line that names its spelling,
// found by the spelling; nothing that would break the guide's table.
TEST(KeywordTable, EveryEntryHasADescription) {
  for (int i = 0; i < KEYWORD_COUNT; ++i) {
    const char* spelling = KeywordTable[i].spelling;
    SCOPED_TRACE(spelling);
    ASSERT_STREQ(KeywordDescriptions[i].spelling, spelling);
    std::string text = KeywordDescriptions[i].description;
    EXPECT_GT(text.size(), std::strlen(spelling) + 4);
    EXPECT_EQ(text.find_first_of("|\n\r`"), std::string::npos) << text;
    EXPECT_NE(text.find(spelling), std::string::npos) << text;
    EXPECT_EQ(DescribeKeyword(spelling), KeywordDescriptions[i].description);
  }
  EXPECT_EQ(DescribeKeyword("print"), nullptr);
  EXPECT_EQ(DescribeKeyword("TIMER"), nullptr);
}

// Covers wrong case, a missing last letter and an extra one. '!' and '~' are the lowest and
// highest printable characters after the blank, so they drive the search to both ends of the
// table.
TEST(KeywordTable, LookupIsExact) {
  EXPECT_EQ(LookupKeyword("print"), TK_NONE);
  EXPECT_EQ(LookupKeyword("PRIN"), TK_NONE);
  EXPECT_EQ(LookupKeyword("PRINTS"), TK_NONE);
  EXPECT_EQ(LookupKeyword("!"), TK_NONE);
  EXPECT_EQ(LookupKeyword("~"), TK_NONE);
  EXPECT_EQ(LookupKeyword(""), TK_NONE);
}

struct NameCase {
  uint16_t code;
  const char* name;
};

void PrintTo(const NameCase& c, std::ostream* out) { PrintCase<&NameCase::code>(c, out); }

class TokenNameTest : public ScanFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(TokenNameTest, NamesTheCode) {
  Open("X = 1\n").NextToken(false);  // current token: the name X
  EXPECT_STREQ(TokenName(GetParam().code), GetParam().name);
}

// TK_STOP and TK_POINTER each have two spellings (STOP and SYSTEM, POINTER and PTR); the one that
// sorts first is expected.
INSTANTIATE_TEST_SUITE_P(Codes, TokenNameTest,
                         ::testing::Values(NameCase{'(', "("}, NameCase{',', ","},
                                           NameCase{TK_COLON, ":/CRLF"},
                                           NameCase{TK_END_OF_LINE, "CRLF"},
                                           NameCase{TK_NEGATE, "-"}, NameCase{TK_STOP, "STOP"},
                                           NameCase{TK_POINTER, "POINTER"},
                                           NameCase{TK_LINE_INPUT, "LINE INPUT"},
                                           NameCase{TK_END_IF, "END IF"}, NameCase{TK_IDIV, "\\"},
                                           // No spelling: the current token's text.
                                           NameCase{TK_NAME, "X"}, NameCase{TK_TIMER, "X"}),
                         ByField<&NameCase::code>());

TEST_F(ScanFixture, TokenNameWithoutTextIsQuestionMarks) {
  TextTokenSource& source = Open("= 1 \"\"\n");
  source.NextToken(false);
  source.NextToken(false);  // a number: no text
  EXPECT_STREQ(TokenName(TK_NUMBER), "???");
  source.NextToken(false);  // an empty string
  EXPECT_STREQ(TokenName(TK_STRING), "???");
  source.NextToken(false);  // end of line: "\n" is a control character
  EXPECT_STREQ(TokenName(TK_END_TYPE), "???");
}

}  // namespace
}  // namespace mirel::test
