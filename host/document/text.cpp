/*
 * Converts text between code points, UTF-8 and Windows-1252, and tells word characters and blanks
 * apart. The Windows-1252 functions share one table for 0x80..0x9F, indexed by fromWindows1252 and
 * searched by toWindows1252; whether a character has a byte is found by converting it there and
 * back. fromUtf8 and isValidUtf8 apply the same byte ranges, so they agree on what is valid, but
 * the first puts in a mark and goes on where the second stops.
 */
#include "host/document/text.h"

#include <cstdint>
#include <cstring>

namespace mirel::document {

namespace {

// Code points of Windows-1252 0x80..0x9F; 0 where the set has none.
constexpr char16_t HIGH_1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t fromWindows1252(unsigned char b) {
  if (b >= 0x80 && b < 0xA0 && HIGH_1252[b - 0x80]) return HIGH_1252[b - 0x80];
  return b;
}

char toWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  for (int i = 0; i < 32; ++i) {
    if (HIGH_1252[i] == c) return char(0x80 + i);
    // An undefined slot stands for its own value, so U+0081 returns to byte 0x81. U+0080 finds its
    // slot taken by another character and ends as '?'.
    if (!HIGH_1252[i] && c == char32_t(0x80 + i)) return char(c);
  }
  return '?';
}

}  // namespace

// The lead byte carries the top bits and each later byte six more: U+20AC becomes E2 82 AC. `c` is
// taken to be a code point, at most U+10FFFF.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::u32string fromUtf8(std::string_view text, bool* allValid) {
  if (allValid) *allValid = true;
  std::u32string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    size_t len = 0;
    char32_t cp = 0;
    // The range allowed for the second byte. Narrowing it after E0 and F0 rejects overlong forms,
    // after ED surrogates, and after F4 values past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      out += c;
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    // A byte that cannot lead leaves len at 0 and fails at once; the length test comes before the
    // later bytes are read.
    bool valid = len && i + len <= n && s[i + 1] >= lo && s[i + 1] <= hi;
    for (size_t k = 2; valid && k < len; ++k) valid = (s[i + k] & 0xC0) == 0x80;
    if (!valid) {
      if (allValid) *allValid = false;
      out += REPLACEMENT;
      // Only one byte is skipped, so valid text right after a broken sequence survives: E2 82 41
      // gives two marks and then 'A'.
      ++i;
      continue;
    }
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out += cp;
    i += len;
  }
  return out;
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

std::string utf8FromWindows1252(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (unsigned char b : text) appendUtf8(out, fromWindows1252(b));
  return out;
}

std::u32string fromWindows1252Bytes(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (unsigned char b : text) out += fromWindows1252(b);
  return out;
}

bool windows1252Byte(char32_t c, char& byte) {
  byte = toWindows1252(c);
  // A '?' put in for a missing character does not convert back to `c`, which exposes it; a real
  // '?' passes as ASCII. `byte` is written even when the result is false.
  return c < 0x80 || fromWindows1252(static_cast<unsigned char>(byte)) == c;
}

bool isValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time.
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      // The mask tests the top bit of all eight bytes together, in either byte order. If one is
      // set, a single character is checked below before the next attempt.
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + len > n || s[i + 1] < lo || s[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

bool fitsWindows1252(std::u32string_view text) {
  for (char32_t c : text)
    if (c >= 0x80 && fromWindows1252(static_cast<unsigned char>(toWindows1252(c))) != c)
      return false;
  return true;
}

std::string windows1252FromUtf8(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  std::string out;
  // Invalid UTF-8 arrives here as U+FFFD, which has no byte, and so also becomes '?'.
  for (char32_t c : fromUtf8(text)) out += toWindows1252(c);
  return out;
}

bool isWordChar(char32_t c) {
  if (c < 0x80)
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_';
  // Of these four, only OBJECT_MARK would otherwise pass; the tests below turn the others away
  // too.
  if (c == HARD_SPACE || c == LINE_BREAK || c == OBJECT_MARK || c == SOFT_HYPHEN) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  // U+00D7 and U+00F7 are the multiplication and division signs, which sit among the letters.
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t'; }

}  // namespace mirel::document
