#include "runtime/library/conversion_functions.h"

#include <cstring>

#include "platform/profile.h"
#include "runtime/library/entry_arguments.h"

namespace mirel::library {

namespace {

constexpr size_t CURRENCY_LIMIT = 6;  // bytes with the NUL

// The digits of x in base 2^bits, lowest first, into the end of `buffer`;
// returns the first digit. At least one digit.
const char* digitsOf(uint32_t x, unsigned bits, char* buffer, size_t size) {
  char* p = buffer + size - 1;
  *p = '\0';
  const uint32_t mask = (1u << bits) - 1;
  do {
    *--p = "0123456789ABCDEF"[x & mask];
    x >>= bits;
  } while (x != 0 && p > buffer);
  return p;
}

void storeDigits(unsigned char* arguments, unsigned char* result, unsigned bits, char* buffer,
                 size_t size) {
  int32_t x = 0;
  argumentLong(arguments, 0, x);
  storeResultText(result, digitsOf(uint32_t(x), bits, buffer, size));
}

}  // namespace

void HEX(unsigned char* arguments, unsigned char* result) {
  static char text[12];
  storeDigits(arguments, result, 4, text, sizeof text);
}

void OCT(unsigned char* arguments, unsigned char* result) {
  static char text[12];
  storeDigits(arguments, result, 3, text, sizeof text);
}

void CURRENCY(unsigned char*, unsigned char* result) {
  static char text[CURRENCY_LIMIT];
  corekit::CoreString symbol = corekit::profileString("intl", "sCurrency", "$");
  size_t n = symbol.length() < CURRENCY_LIMIT - 1 ? symbol.length() : CURRENCY_LIMIT - 1;
  std::memcpy(text, symbol.chars(), n);
  text[n] = '\0';
  storeResultText(result, text);
}

}  // namespace mirel::library
