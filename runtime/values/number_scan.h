// Reading numbers out of text: the decimal conversion that VAL and the INPUT
// field scanner share, and the field scanner's number rule (SCANNUMBER).
#pragma once
#include <cstddef>

namespace mirel::values {

// Converts the longest decimal number at the start of text[0 .. length):
// [sign] digits [. digits] [(E|e|D|d) [sign] digits], where a leading point
// (".5") counts as a number too. Returns the number of characters used (0
// when no number begins the text; value is then 0). A value too large for a
// double becomes the largest finite double of its sign.
size_t convertDecimal(const char* text, size_t length, double& value);

// VAL: blanks and other white space skipped, then convertDecimal; 0 when no
// number begins the text.
double valueOfText(const char* text, size_t length);

// One numeric input field at `position` in a zero-terminated line; on return
// `position` is where the scan stopped. Lower-case letters met by the scan
// are upper-cased in the line. A field that is no number, has a point where
// integerOnly forbids it, has two points or two exponent letters, or lies
// outside min .. max is rejected: the result is 0 and `rejected` is set (it
// is never cleared here). One comma after the number is stepped over.
double scanNumberField(char*& position, bool integerOnly, double min, double max, bool& rejected);

}  // namespace mirel::values

extern "C" {
// The field scanner's number on the input line at PINPUT; a rejected field
// sets BSCANERR and gives 0.
double SCANNUMBER(bool integerOnly, double min, double max);
}
