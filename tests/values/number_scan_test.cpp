// The number rule of input fields (SCANNUMBER) and VAL's conversion.
#include "runtime/values/number_scan.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "runtime/library/input_state.h"

using namespace mirel::values;

namespace {

// This lies just below DBL_MAX, so a range of -LARGEST to LARGEST accepts the finite doubles apart
// from the last few at either end.
constexpr double LARGEST = 1.797693134862315e308;

struct FieldCase {
  const char* line;
  bool integerOnly;
  double min, max;
  bool rejected;
  double value;
  const char* rest;   // the line from where the scan stopped
  const char* after;  // the whole line afterwards (upper-cased letters)
};

constexpr double IMIN = -32768, IMAX = 32767;

// The scan passes blanks around a number and at most one separator: "  12 , 7" gives 12 and stops
// before " 7". The integer rule stops at a decimal point but still takes an exponent, so "12.5" is
// rejected while "15E-1" gives 1.5. A rejected field has the value 0, and the position still moves
// past what was read.
const FieldCase FIELDS[] = {
    {"  12 , 7", true, IMIN, IMAX, false, 12, " 7", "  12 , 7"},
    {"12", true, IMIN, IMAX, false, 12, "", "12"},
    {"-12,", true, IMIN, IMAX, false, -12, "", "-12,"},
    {"+5", true, IMIN, IMAX, false, 5, "", "+5"},
    {"12.5", true, IMIN, IMAX, true, 0, ".5", "12.5"},
    {"-", true, IMIN, IMAX, true, 0, "", "-"},
    {"", true, IMIN, IMAX, true, 0, "", ""},
    {"abc", true, IMIN, IMAX, true, 0, "abc", "abc"},
    {"40000", true, IMIN, IMAX, true, 0, "", "40000"},
    {"-32768", true, IMIN, IMAX, false, -32768, "", "-32768"},
    {"32768", true, IMIN, IMAX, true, 0, "", "32768"},
    {"1e3", true, IMIN, IMAX, false, 1000, "", "1E3"},
    {"15E-1", true, IMIN, IMAX, false, 1.5, "", "15E-1"},
    {"12abc", true, IMIN, IMAX, false, 12, "Abc", "12Abc"},
    {"1.5D2", false, -LARGEST, LARGEST, false, 150, "", "1.5D2"},
    {"1.2.3", false, -LARGEST, LARGEST, true, 0, "", "1.2.3"},
    {"1E2E3", false, -LARGEST, LARGEST, true, 0, "", "1E2E3"},
    {"2E+3", false, -LARGEST, LARGEST, false, 2000, "", "2E+3"},
    {"2d-1 ,x", false, -LARGEST, LARGEST, false, 0.2, "x", "2D-1 ,x"},
    {".5", false, -LARGEST, LARGEST, true, 0, ".5", ".5"},
    {"1E999", false, -LARGEST, LARGEST, true, 0, "", "1E999"},
    {"3E", false, -LARGEST, LARGEST, false, 3, "", "3E"},
    {"7 8", false, -LARGEST, LARGEST, false, 7, "8", "7 8"},
    {"2147483647", true, -2147483647, 2147483647, false, 2147483647, "", "2147483647"},
    {"-2147483648", true, -2147483647, 2147483647, true, 0, "", "-2147483648"},
};

TEST(ScanNumberField, FollowsTheFieldRule) {
  for (const FieldCase& c : FIELDS) {
    // The scan upper-cases letters in place, so it needs a writable copy. In "12abc" just the
    // letter that ended the number changes, giving "12Abc".
    std::string line = c.line;
    char* position = line.data();
    bool rejected = false;
    double value = scanNumberField(position, c.integerOnly, c.min, c.max, rejected);
    EXPECT_EQ(rejected, c.rejected) << c.line;
    EXPECT_DOUBLE_EQ(value, c.value) << c.line;
    EXPECT_STREQ(position, c.rest) << c.line;
    EXPECT_EQ(line, c.after) << c.line;
  }
}

TEST(ScanNumberField, NeverClearsTheRejection) {
  std::string line = "5";
  char* position = line.data();
  // The flag starts out true and a good field leaves it so. A caller can therefore scan several
  // fields and test the flag once at the end.
  bool rejected = true;
  EXPECT_EQ(scanNumberField(position, true, IMIN, IMAX, rejected), 5);
  EXPECT_TRUE(rejected);
}

TEST(ScanNumber, WorksOnTheInputLineAndSetsBScanErr) {
  // The first call takes "4," and leaves PINPUT on the blank. The second skips the blank and stops
  // at the x, offset 3, with 0 and BSCANERR set.
  std::snprintf(CINPUT, sizeof CINPUT, "%s", "4, x");
  PINPUT = CINPUT;
  BSCANERR = 0;
  EXPECT_EQ(SCANNUMBER(true, IMIN, IMAX), 4);
  EXPECT_EQ(BSCANERR, 0);
  EXPECT_EQ(SCANNUMBER(true, IMIN, IMAX), 0);
  EXPECT_EQ(BSCANERR, 1);
  EXPECT_EQ(PINPUT, CINPUT + 3);
  BSCANERR = 0;
}

struct ValCase {
  const char* text;
  double value;
};

// VAL is more lenient than the field scan: ".5" is a number, text without one gives 0, and
// overflow is clamped to DBL_MAX instead of being rejected. "0x10" is 0 because reading ends at
// the x.
const ValCase VALS[] = {
    {"12", 12},         {"  -3.5xyz", -3.5},
    {"\t+7", 7},        {".5", 0.5},
    {"1e3", 1000},      {"2D2", 200},
    {"2d-1", 0.2},      {"1E", 1},
    {"abc", 0},         {"", 0},
    {"-", 0},           {"0x10", 0},
    {"inf", 0},         {"nan", 0},
    {"1E999", DBL_MAX}, {"-1E999", -DBL_MAX},
    {"1,5", 1},         {"3.", 3},
};

TEST(Val, ReadsTheDecimalNumberTheTextBeginsWith) {
  for (const ValCase& c : VALS) {
    std::string text = c.text;
    EXPECT_DOUBLE_EQ(valueOfText(text.data(), text.size()), c.value) << c.text;
  }
}

TEST(ConvertDecimal, CountsTheCharactersOfTheNumber) {
  double value;
  EXPECT_EQ(convertDecimal("12E+3x", 6, value), 5u);
  EXPECT_EQ(value, 12000);
  // An exponent counts only if it has a digit. In "12E+x" the number therefore ends before the E,
  // after 2 characters, whereas "12E+3x" uses 5.
  EXPECT_EQ(convertDecimal("12E+x", 5, value), 2u);
  // A sign and a point without a digit are no number: the count is 0 and the value is still set,
  // to 0.
  EXPECT_EQ(convertDecimal("-.", 2, value), 0u);
  EXPECT_EQ(value, 0);
  // Only the given characters count, even before a NUL.
  EXPECT_EQ(convertDecimal("123", 2, value), 2u);
  EXPECT_EQ(value, 12);
}

}  // namespace
