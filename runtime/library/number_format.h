// Number texts of PRINT, WRITE, PRINT USING and STR: the digit generator and
// the free format. Both write into a caller's buffer of NUMBER_TEXT_SIZE
// bytes and never allocate.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/visibility.h"

namespace mirel::library {

// Room for the longest text either function writes (a 309-digit integer
// part with separators, or 300 exponent digits), with space to spare.
constexpr size_t NUMBER_TEXT_SIZE = 1024;
// Exponent digits beyond this many are not written.
constexpr int MAX_EXPONENT_DIGITS = 300;

struct DigitFormat {
  int decimals = 0;       // digits after the point, 0..15
  int exponentWidth = 0;  // 0: positional; else the width of "E+nn"
  bool thousands = false;
  bool freeFormat = false;  // the free format's digit count and point rules
  char decimalPoint = '.';
  char thousandsSeparator = ',';
};

// The digits of value (finite, >= 0) as the format asks; returns how many
// bytes were written to out (no terminator). The digits are those of the
// value rounded to 15 significant digits (16 when 16 or more are shown),
// then rounded half up at the last digit shown; digits after the 16th are 0.
size_t generateDigits(double value, const DigitFormat& format, char* out);

// The free format of a finite value: '-' for a negative value, no blank;
// positional for 0 and for 0.1 <= |value| <= 1e14, else exponent form.
// decimals: 0 for INTEGER and LONG items, 14 for DOUBLE.
// A whole value takes a shorter way to the same bytes.
MIREL_EXPORT size_t formatFreeNumber(double value, int decimals, char* out);
// The free format through the digit generator alone, whole values too.
size_t formatFreeNumberByDigits(double value, int decimals, char* out);

}  // namespace mirel::library
