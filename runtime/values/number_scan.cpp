/*
 * Converts decimal text to doubles, leniently for plain text and strictly for input fields. Both
 * paths end in convertDecimal, which takes the longest number at the start of the text. The field
 * scanner checks the characters first and moves the caller's position, which SCANNUMBER keeps in
 * PINPUT.
 */
#include "runtime/values/number_scan.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/library/input_state.h"

namespace mirel::values {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

size_t convertDecimal(const char* text, size_t length, double& value) {
  value = 0.0;
  size_t i = 0;
  if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < length && isDigit(text[i])) ++i, ++digits;
  if (i < length && text[i] == '.') {
    ++i;
    while (i < length && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  size_t end = i;
  size_t exponentLetter = length;
  // strchr also matches its own terminator, so a NUL in the text is ruled out separately.
  if (i < length && std::strchr("EeDd", text[i]) != nullptr && text[i] != 0) {
    size_t j = i + 1;
    if (j < length && (text[j] == '+' || text[j] == '-')) ++j;
    // The letter counts only when a digit follows: "12E+" converts as 12 and returns 2, while
    // "1D3" gives 1000 and returns 3.
    if (j < length && isDigit(text[j])) {
      exponentLetter = i;
      while (j < length && isDigit(text[j])) ++j;
      end = j;
    }
  }
  // The C library reads only E, and only up to a NUL: convert a copy of the
  // number with its D made an E.
  std::string copy(text, end);
  if (exponentLetter < end) copy[exponentLetter] = 'E';
  double converted = std::strtod(copy.c_str(), nullptr);
  // Overflow becomes the largest finite double with the sign kept, so "-1E999" yields -DBL_MAX.
  if (std::isinf(converted)) converted = std::copysign(DBL_MAX, converted);
  value = converted;
  return end;
}

double valueOfText(const char* text, size_t length) {
  size_t i = 0;
  while (i < length && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  double value;
  convertDecimal(text + i, length - i, value);
  return value;
}

double scanNumberField(char*& position, bool integerOnly, double min, double max, bool& rejected) {
  char* p = position;
  while (*p == ' ') ++p;
  char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int points = 0;
  int exponents = 0;
  // A digit must follow the optional sign, so ".5" and an empty field are rejected.
  bool ok = isDigit(*p);
  while (ok) {
    // Letters are raised in the caller's buffer itself, so the text must be writable.
    if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
    char c = *p;
    if (c == 0 || std::strchr("0123456789.DE", c) == nullptr) break;
    if (c == '.') {
      if (integerOnly) {
        ok = false;
        break;
      }
      ++points;
    } else if (c == 'D' || c == 'E') {
      if (++exponents == 1 && (p[1] == '+' || p[1] == '-')) ++p;
    }
    ++p;
  }
  double value = 0.0;
  if (ok && points <= 1 && exponents <= 1) {
    convertDecimal(start, size_t(p - start), value);
    while (*p == ' ') ++p;
    if (*p == ',') ++p;
    // The range is tested after the comma is passed, so an out-of-range field is still consumed
    // whole.
    if (value < min || value > max) ok = false;
  } else {
    ok = false;
  }
  position = p;
  if (!ok) {
    rejected = true;
    return 0.0;
  }
  return value;
}

}  // namespace mirel::values

extern "C" double SCANNUMBER(bool integerOnly, double min, double max) {
  bool rejected = false;
  double value = mirel::values::scanNumberField(PINPUT, integerOnly, min, max, rejected);
  // The flag is only ever set here, so a good field does not clear an earlier rejection.
  if (rejected) BSCANERR = 1;
  return value;
}
