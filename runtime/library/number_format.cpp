#include "runtime/library/number_format.h"

#include <charconv>
#include <cstring>

namespace mirel::library {

namespace {

// Significant digits a double holds faithfully; digits are rounded to these
// first, so that 123.5 and 2.675 round as they read.
constexpr int FAITHFUL_DIGITS = 15;
// Digits after this many are always '0'.
constexpr int SIGNIFICANT_DIGITS = 16;

int clampInt(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// A positive value as decimal digits d[0].d[1]d[2]... times 10^e10.
struct Decimal {
  uint8_t digit[SIGNIFICANT_DIGITS + 1] = {};
  int e10 = 0;
};

// The value (> 0, finite) correctly rounded to `precision` significant
// digits (at most 17).
Decimal toDecimal(double value, int precision) {
  Decimal result;
  char text[64];
  auto converted =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision - 1);
  const char* p = text;
  int n = 0;
  for (; p < converted.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && n < precision) result.digit[n++] = uint8_t(*p - '0');
  if (p < converted.ptr) {
    ++p;
    if (*p == '+') ++p;
    std::from_chars(p, converted.ptr, result.e10);
  }
  return result;
}

// Keeps `kept` digits, rounding half up on the next one; true when the
// rounding carried out of the first digit (the digits are then 1000...).
bool roundHalfUp(Decimal& d, int kept) {
  bool carry = d.digit[kept] >= 5;
  for (int i = kept; i <= SIGNIFICANT_DIGITS; ++i) d.digit[i] = 0;
  for (int i = kept - 1; carry && i >= 0; --i) {
    carry = d.digit[i] == 9;
    d.digit[i] = carry ? 0 : uint8_t(d.digit[i] + 1);
  }
  if (carry) d.digit[0] = 1;
  return carry;
}

// 'E', the sign and the exponent's digits; returns the end of the text.
char* writeExponent(char* p, int e10, int width) {
  *p++ = 'E';
  *p++ = e10 < 0 ? '-' : '+';
  int e = e10 < 0 ? -e10 : e10;
  int asked = clampInt((width > 3 ? width : 3) - 2, 1, MAX_EXPONENT_DIGITS);
  for (int i = asked; i > 3; --i) *p++ = '0';
  bool hundreds = e >= 100 || asked >= 3;
  if (hundreds) *p++ = char('0' + e / 100 % 10);
  // The tens digit also stands whenever the hundreds digit does (E+105).
  if (hundreds || e / 10 % 10 != 0 || asked >= 2) *p++ = char('0' + e / 10 % 10);
  *p++ = char('0' + e % 10);
  return p;
}

}  // namespace

size_t generateDigits(double value, const DigitFormat& format, char* out) {
  char* p = out;
  const int decimals = clampInt(format.decimals, 0, 15);
  const int width = format.exponentWidth > 0 ? format.exponentWidth : 0;
  const bool positional = width == 0;

  // Normalise: the exponent of the first significant digit.
  Decimal digits;
  if (value > 0) digits = toDecimal(value, SIGNIFICANT_DIGITS + 1);
  int e10 = digits.e10;

  int count = decimals + 1;
  if (!format.freeFormat && positional) count += e10;
  if (format.freeFormat && decimals == 0) count = e10 + 1;

  // Round half up at digit `kept`, after rounding to the digits a double
  // holds; a carry out of the first digit makes the number one digit longer
  // (positional) or raises the exponent.
  if (value > 0) {
    const int kept = clampInt(count, 0, SIGNIFICANT_DIGITS);
    bool carried =
        roundHalfUp(digits, kept < SIGNIFICANT_DIGITS ? FAITHFUL_DIGITS : SIGNIFICANT_DIGITS);
    if (kept < FAITHFUL_DIGITS && roundHalfUp(digits, kept)) carried = true;
    if (carried) {
      ++e10;
      if (positional) ++count;
    }
  }

  // Digits before the point; the point follows the last of them.
  int integerDigits;
  if (!positional) {
    integerDigits = 1;
  } else if (e10 < 0) {
    if (!format.freeFormat) *p++ = '0';
    if (decimals > 0) *p++ = format.decimalPoint;
    int zeros = count <= 0 ? decimals : -e10 - 1;
    std::memset(p, '0', size_t(zeros));
    p += zeros;
    integerDigits = 0;
  } else {
    integerDigits = e10 + 1;
  }

  for (int i = 0; i < count; ++i) {
    *p++ = char('0' + (i < SIGNIFICANT_DIGITS ? digits.digit[i] : 0));
    int done = i + 1;
    if (done == count) break;
    if (done == integerDigits) {
      *p++ = format.decimalPoint;
    } else if (format.thousands) {
      int toCome = integerDigits - done;
      if (toCome > 0 && toCome % 3 == 0) *p++ = format.thousandsSeparator;
    }
  }

  if (!positional) p = writeExponent(p, e10, width);
  return size_t(p - out);
}

namespace {

// The largest whole value the free format writes without an exponent.
constexpr double LARGEST_POSITIONAL = 1e14;

// The decimal digits of n; returns the end of the text.
char* writeWhole(uint64_t n, char* p) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = char('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *p++ = digits[--count];
  return p;
}

}  // namespace

size_t formatFreeNumber(double value, int decimals, char* out) {
  // A whole number up to 1E14 is its digits alone, whatever the digit
  // generator would round (15 significant digits hold it exactly) or cut
  // (no zeros follow a point), when every digit is shown: always for
  // INTEGER, LONG and DOUBLE items.
  double magnitude = value < 0 ? -value : value;
  if (magnitude <= LARGEST_POSITIONAL && (decimals <= 0 || decimals >= FAITHFUL_DIGITS - 1) &&
      magnitude == double(uint64_t(magnitude))) {
    char* p = out;
    if (value < 0) *p++ = '-';
    return size_t(writeWhole(uint64_t(magnitude), p) - out);
  }
  return formatFreeNumberByDigits(value, decimals, out);
}

size_t formatFreeNumberByDigits(double value, int decimals, char* out) {
  char* p = out;
  if (value < 0) {
    *p++ = '-';
    value = -value;
  }
  DigitFormat format;
  format.decimals = decimals;
  format.freeFormat = true;
  const bool exponent = value != 0 && (value < 0.1 || value > 1e14);
  format.exponentWidth = exponent ? 4 : 0;
  size_t length = generateDigits(value, format, p);

  char* end = p + length;
  char* mantissaEnd = exponent ? static_cast<char*>(std::memchr(p, 'E', length)) : end;
  if (!mantissaEnd) mantissaEnd = end;
  // Trailing zeros go only where they follow a decimal point: 1E14 keeps its zeros.
  if (std::memchr(p, '.', size_t(mantissaEnd - p))) {
    char* cut = mantissaEnd;
    for (int removed = 0; removed < decimals && cut > p && cut[-1] == '0'; ++removed) --cut;
    if (cut > p && cut[-1] == '.') --cut;
    size_t tail = size_t(end - mantissaEnd);
    std::memmove(cut, mantissaEnd, tail);
    end = cut + tail;
  }
  return size_t(end - out);
}

}  // namespace mirel::library
