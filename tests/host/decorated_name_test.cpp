// The one reader of decorated names that the loader, the resolvers, the
// machine's host-command calls, native calls and the debugger share.
#include "common/decorated_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace mirel;

struct NameCase {
  std::string name;
  std::string base;
  char kind;
  char result;
  const char* parameters;
  bool wellFormed;
};

// A name of `length` bytes: its base, then "#XVI".
std::string longBase(size_t length) { return std::string(length - 4, 'A'); }

const NameCase CASES[] = {
    {"ABS#XDD", "ABS", 'X', 'D', "D", true},
    {"LEFT#XFFI", "LEFT", 'X', 'F', "FI", true},
    {"@PRI#XVI", "@PRI", 'X', 'V', "I", true},
    {"ENDPRINT#XV", "ENDPRINT", 'X', 'V', "", true},
    {"SETFONT#CVFIII", "SETFONT", 'C', 'V', "FIII", true},
    {"C$M#BVR", "C$M", 'B', 'V', "R", true},
    {"STRLEN#CLc", "STRLEN", 'C', 'L', "c", true},
    {"MID#XFFI.I", "MID", 'X', 'F', "FI.I", true},
    // The first '#' ends the base; what follows are letters, '#' among them.
    {"A#B#XV", "A", 'B', '#', "XV", true},
    // A local procedure has no decoration at all.
    {"NOHASH", "NOHASH", 0, 0, "", false},
    {"", "", 0, 0, "", false},
    {"F#", "F", 0, 0, "", false},
    {"F#X", "F", 'X', 0, "", false},
    {"#XV", "", 'X', 'V', "", true},
    // As long as the compiler builds them, and one byte longer.
    {longBase(DECORATED_NAME_MAX) + "#XVI", longBase(DECORATED_NAME_MAX), 'X', 'V', "I", true},
    {longBase(DECORATED_NAME_MAX + 1) + "#XVI", longBase(DECORATED_NAME_MAX + 1), 'X', 'V', "",
     false},
};

class DecoratedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DecoratedNames, SplitIntoBaseKindResultAndParameters) {
  const NameCase& c = GetParam();
  DecoratedName d = parseDecoratedName(c.name.c_str());
  EXPECT_EQ(d.base, c.base);
  EXPECT_EQ(d.kind, c.kind);
  EXPECT_EQ(d.result, c.result);
  EXPECT_STREQ(d.parameters, c.parameters);
  EXPECT_EQ(d.wellFormed, c.wellFormed);
}

INSTANTIATE_TEST_SUITE_P(Table, DecoratedNames, ::testing::ValuesIn(CASES));

TEST(DecoratedNames, NullReadsAsEmpty) {
  DecoratedName d = parseDecoratedName(nullptr);
  EXPECT_TRUE(d.base.empty());
  EXPECT_EQ(d.kind, 0);
  EXPECT_STREQ(d.parameters, "");
  EXPECT_FALSE(d.wellFormed);
}

TEST(DecoratedNames, PartsPointIntoTheName) {
  const char* name = "LEFT#XFFI";
  DecoratedName d = parseDecoratedName(name);
  EXPECT_EQ(d.base.data(), name);
  EXPECT_EQ(d.parameters, name + 7);
}

}  // namespace
