// The free number format and the digit generator behind PRINT, WRITE and STR.
#include "runtime/library/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace mirel::library;

namespace {

// The formatter returns the length, and the string is built from that count, so no terminating NUL
// is relied on. The order in which the two arguments are evaluated does not matter: text is just
// the address, and the bytes are read after the formatter has returned.
std::string freeFormat(double value, int decimals) {
  char text[NUMBER_TEXT_SIZE];
  return std::string(text, formatFreeNumber(value, decimals, text));
}

}  // namespace

TEST(FreeFormat, DoubleItems) {
  struct Case {
    double value;
    const char* text;
  };
  // With 14 decimals a number shows at most 15 significant digits: 123456789012345678 is cut
  // behind ...345 and rounded up to ...346. 1e14 still fits as 15 plain digits, while 1e15 and
  // 1e14 + 2 switch to the exponent form. A fraction has no 0 before its point, and the exponent
  // has at least two digits.
  const Case cases[] = {
      {2.5, "2.5"},
      {1.0 / 3.0, ".333333333333333"},
      {100, "100"},
      {1e15, "1E+15"},
      {0.01, "1E-02"},
      {123456789012345678.0, "1.23456789012346E+17"},
      // Zeros without a decimal point before them are digits, not padding.
      {1e14, "100000000000000"},
      {1e14 + 2, "1.00000000000002E+14"},
      // Rounding carries into a new digit.
      {99999999999999.99, "100000000000000"},
      {0.09999999999999999, "1E-01"},
      {0, "0"},
      {-0.0, "0"},
      {-2.5, "-2.5"},
      {0.1, ".1"},
      {-0.75, "-.75"},
      {1e105, "1E+105"},
      {1e-100, "1E-100"},
      {DBL_MAX, "1.79769313486232E+308"},
  };
  for (const Case& c : cases) EXPECT_EQ(freeFormat(c.value, 14), c.text) << c.value;
}

TEST(FreeFormat, IntegerItems) {
  struct Case {
    double value;
    const char* text;
  };
  // No decimals does not mean few digits: 2147483647 keeps all ten of them and does not turn to
  // the exponent form.
  const Case cases[] = {
      {0, "0"}, {5, "5"}, {-32768, "-32768"}, {100, "100"}, {2147483647, "2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(freeFormat(c.value, 0), c.text) << c.value;
}

TEST(DigitGenerator, ExponentDigitsFollowTheWidth) {
  struct Case {
    double value;
    int width;
    const char* text;
  };
  // The width counts the E, the sign and the digits, so 4 gives "E+04" and 3 gives "E+4". It is a
  // minimum: 1e105 at width 3 still gets its three exponent digits. The mantissa is rounded to a
  // whole digit here, so 12345 becomes 1.
  const Case cases[] = {
      {12345, 3, "1E+4"},   {12345, 4, "1E+04"}, {12345, 5, "1E+004"}, {12345, 6, "1E+0004"},
      {1e105, 3, "1E+105"}, {1e-5, 4, "1E-05"},  {1, 4, "1E+00"},      {0, 4, "0E+00"},
  };
  for (const Case& c : cases) {
    DigitFormat format;
    format.exponentWidth = c.width;
    char text[NUMBER_TEXT_SIZE];
    EXPECT_EQ(std::string(text, generateDigits(c.value, format, text)), c.text)
        << c.value << " width " << c.width;
  }
}

TEST(DigitGenerator, HugeValuesStayInsideTheBuffer) {
  DigitFormat format;
  format.decimals = 15;
  format.thousands = true;
  char text[NUMBER_TEXT_SIZE];
  // 309 digits make 103 groups of three, hence 102 separators and a full first group. That is why
  // the 20 characters checked below are five groups, each with its comma.
  size_t n = generateDigits(DBL_MAX, format, text);
  // 309 integer digits, 102 separators, the point and 15 decimals.
  EXPECT_EQ(n, 309u + 102u + 1u + 15u);
  EXPECT_EQ(std::string(text, 20), "179,769,313,486,231,");
  // The decimals and the separators stay set from above. The exponent asked for is deliberately
  // huge: the length must stay within the buffer, and the exponent of DBL_MIN, -308, must still
  // end the text behind its padding zeros.
  format.exponentWidth = 10000;
  n = generateDigits(DBL_MIN, format, text);
  EXPECT_LE(n, NUMBER_TEXT_SIZE);
  EXPECT_EQ(std::string(text + n - 4, 4), "0308");
}

// Whole numbers take a shorter way than the digit generator: both ways
// give the same bytes for every value and every digit count.
TEST(FreeFormat, WholeNumbersPrintAsTheDigitGeneratorPrintsThem) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1,
                                -1,
                                7,
                                32767,
                                -32768,
                                2147483647,
                                -2147483648.0,
                                4294967296.0,
                                9007199254740992.0,
                                1e14,
                                -1e14,
                                1e14 + 1,
                                99999999999999.0,
                                1e15,
                                1e16,
                                -1e16,
                                1e300,
                                0.5,
                                -2.5,
                                123.25,
                                1e14 - 0.5};
  // Each power of ten up to 1e17 is exact in a double, so the loop really ends with that value.
  // Around each one lie the lengths' borders: for 100 the values are 99, 100, 101, 500 and 909.
  // The first round also yields 0 and -0.0.
  for (double p = 1; p <= 1e17; p *= 10) {
    for (double v : {p - 1, p, p + 1, 5 * p, 9 * p + 9}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  // A fixed seed gives the same values on each run, so a failure can be repeated. The
  // multiplication is meant to wrap, which is well defined for unsigned integers.
  uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    uint64_t digits = 1 + (seed >> 60);  // 1 .. 16 digits
    double limit = std::pow(10.0, double(digits));
    // The top 53 bits fit a double exactly; divided by 2 to the power of 53 they give a fraction
    // below 1, which is scaled to the limit and cut to a whole number.
    double v = std::floor(double(seed >> 11) / double(1ull << 53) * limit);
    values.push_back(i % 2 ? -v : v);
  }
  for (double v : values) {
    for (int decimals : {-1, 0, 1, 2, 7, 13, 14, 15, 16}) {
      char fast[NUMBER_TEXT_SIZE], slow[NUMBER_TEXT_SIZE];
      std::string a(fast, formatFreeNumber(v, decimals, fast));
      std::string b(slow, formatFreeNumberByDigits(v, decimals, slow));
      // ASSERT ends the test at the first difference, as one mistake could otherwise be reported
      // for many thousands of values.
      ASSERT_EQ(a, b) << v << " with " << decimals << " decimals";
    }
  }
  // Two ways that agree could still be wrong together, so a few results are also held against
  // written texts.
  const struct {
    double value;
    int decimals;
    const char* text;
  } known[] = {{-0.0, 0, "0"},        {-0.0, 14, "0"},     {1e14, 14, "100000000000000"},
               {1e15, 14, "1E+15"},   {1e16, 14, "1E+16"}, {-2147483648.0, 0, "-2147483648"},
               {-32768, 0, "-32768"}, {42, 14, "42"}};
  for (const auto& k : known) EXPECT_EQ(freeFormat(k.value, k.decimals), k.text) << k.value;
}
