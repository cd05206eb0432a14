#include "runtime/library/string_functions.h"

#include <string.h>  // memmem

#include <cstring>

#include "runtime/library/entry_arguments.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {

constexpr short WHOLE = MRSTRING::MAXLEN;  // a count that reaches every byte

MRSTRING emptyString() { return MRSTRING{corekit::FAR_NULL, 0}; }

// A count or position below 1 raises ERR_ILLEGAL_CALL and becomes `replacement`.
int16_t atLeastOne(int16_t value, int16_t replacement) {
  if (value > 0) return value;
  VM::SETERROR(ERR_ILLEGAL_CALL);
  return replacement;
}

// The F argument s and the count n of LEFT and RIGHT: n below 1 raises ERR_ILLEGAL_CALL and
// is 1; it never exceeds the length of s. False when an argument could not
// be read.
bool stringAndCount(unsigned char* arguments, MRSTRING& s, int16_t& n) {
  n = 1;
  if (!argumentString(arguments, 0, s) || !argumentInt(arguments, 1, n)) return false;
  n = atLeastOne(n, 1);
  if (n > s.length()) n = s.length();
  return true;
}

// n copies of the byte c, n below 1 raising 5 and taken as 1.
void storeRepeated(unsigned char* result, int16_t n, char c) {
  MRSTRING repeated = emptyString();
  repeated.COPY(c, atLeastOne(n, 1));
  storeResultString(result, repeated);
}

// s up to its first NUL, owned, for the case mappings.
MRSTRING copyUpToNul(const MRSTRING& s) {
  const char* text = s.chars();
  const void* nul = std::memchr(text, 0, size_t(s.length()));
  short n = nul ? short(static_cast<const char*>(nul) - text) : s.length();
  return n > 0 ? s.SUBSTR(0, n) : emptyString();
}

// Whether the `wanted` bytes at p are the pattern, given that the first ones
// agree. A short pattern is compared in place instead of by a memcmp call.
bool restMatches(const char* p, const char* pattern, uint16_t wanted) {
  if (wanted > 8) return std::memcmp(p + 1, pattern + 1, wanted - 1u) == 0;
  for (uint16_t k = 1; k < wanted; ++k)
    if (p[k] != pattern[k]) return false;
  return true;
}

}  // namespace

void LEN(unsigned char* arguments, unsigned char* result) {
  MRSTRING s;
  argumentString(arguments, 0, s);
  storeResultDouble(result, s.length());
}

void INSTR(unsigned char* arguments, unsigned char* result) {
  storeResultDouble(result, 0);
  int16_t from = 1;
  MRSTRING s, find;
  if (!argumentInt(arguments, 0, from) || !argumentString(arguments, 1, s) ||
      !argumentString(arguments, 2, find)) {
    return;
  }
  const uint16_t length = uint16_t(s.length()), wanted = uint16_t(find.length());
  // Compared unsigned, so a negative start is past the end too; an empty s
  // therefore always raises 5.
  if (uint16_t(from) > length || from < 1) {
    VM::SETERROR(ERR_ILLEGAL_CALL);
    from = 1;
  }
  if (wanted == 0 || from - 1 >= length || wanted > length) return;
  const char* text = s.chars();
  const char* pattern = find.chars();
  // Candidates are the places of the first byte that leave room for the rest.
  // The first few are tried one by one, so that a match near the start costs
  // a memchr or two; the rest of the text then goes to memmem, whose time
  // stays linear however often the first byte recurs.
  const char* last = text + (length - wanted);
  const char* p = text + (from - 1);
  for (int tries = 0; tries < 8; ++tries, ++p) {
    if (p > last) return;
    p = static_cast<const char*>(std::memchr(p, pattern[0], size_t(last - p) + 1));
    if (p == nullptr) return;
    if (restMatches(p, pattern, wanted)) return storeResultDouble(result, double(p - text + 1));
  }
  if (p > last) return;
  const void* hit = memmem(p, size_t(text + length - p), pattern, wanted);
  if (hit != nullptr) storeResultDouble(result, double(static_cast<const char*>(hit) - text + 1));
}

void LEFT(unsigned char* arguments, unsigned char* result) {
  MRSTRING s;
  int16_t n;
  if (!stringAndCount(arguments, s, n)) return;
  storeResultString(result, n > 0 ? s.PART(0, n) : emptyString());
}

void RIGHT(unsigned char* arguments, unsigned char* result) {
  MRSTRING s;
  int16_t n;
  if (!stringAndCount(arguments, s, n)) return;
  storeResultString(result, n > 0 ? s.PART(short(s.length() - n), n) : emptyString());
}

void MID(unsigned char* arguments, unsigned char* result) {
  MRSTRING s;
  int16_t from = 1, n = 0;
  if (!argumentString(arguments, 0, s) || !argumentInt(arguments, 1, from) ||
      !argumentInt(arguments, 2, n)) {
    return;
  }
  if (n == 0) n = WHOLE;  // omitted, or 0: to the end
  from = atLeastOne(from, 1);
  if (n < 0) {
    VM::SETERROR(ERR_ILLEGAL_CALL);
    n = WHOLE;
  }
  storeResultString(result, s.PART(short(from - 1), n));
}

void LTRIM(unsigned char* arguments, unsigned char* result) {
  MRSTRING s;
  if (!argumentString(arguments, 0, s)) return;
  const char* text = s.chars();
  short first = 0;
  while (first < s.length() && text[first] == ' ') ++first;
  // A count of 0 takes the whole tail; past the end it is empty.
  storeResultString(result, s.PART(first, 0));
}

void RTRIM(unsigned char* arguments, unsigned char* result) {
  MRSTRING s;
  if (!argumentString(arguments, 0, s)) return;
  const char* text = s.chars();
  short end = s.length();
  while (end > 0 && text[end - 1] == ' ') --end;
  storeResultString(result, end > 0 ? s.PART(0, end) : emptyString());
}

void LCASE(unsigned char* arguments, unsigned char* result) {
  MRSTRING s;
  if (!argumentString(arguments, 0, s)) return;
  MRSTRING lower = copyUpToNul(s);
  lower.LOWER();
  storeResultString(result, lower);
}

void UCASE(unsigned char* arguments, unsigned char* result) {
  MRSTRING s;
  if (!argumentString(arguments, 0, s)) return;
  MRSTRING upper = copyUpToNul(s);
  upper.UPPER();
  storeResultString(result, upper);
}

void STRING(unsigned char* arguments, unsigned char* result) {
  int16_t n = 0;
  MRSTRING s;
  if (!argumentInt(arguments, 0, n) || !argumentString(arguments, 1, s)) return;
  storeRepeated(result, n, s.length() > 0 ? s.chars()[0] : '\0');
}

void STRINGCODE(unsigned char* arguments, unsigned char* result) {
  int16_t n = 0, code = 0;
  if (!argumentInt(arguments, 0, n) || !argumentInt(arguments, 1, code)) return;
  storeRepeated(result, n, char(uint8_t(code)));
}

void RPLSTR(unsigned char* arguments, unsigned char*) {
  int16_t from = 0;
  MRSTRING source;
  if (!argumentInt(arguments, 1, from) || !argumentString(arguments, 2, source)) return;
  MRSTRING* target = argumentStringPlace(arguments, 0);
  if (target == nullptr) return;
  if (from <= 0) return VM::SETERROR(ERR_ILLEGAL_CALL);
  target->INSERT(short(from - 1), source);
}

}  // namespace mirel::library
