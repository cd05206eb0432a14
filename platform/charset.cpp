#include "platform/charset.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <utility>

namespace corekit {

namespace {

constexpr const char* WINDOWS_1252 = "WINDOWS-1252";
constexpr const char* UTF8 = "UTF-8";

// Length of the valid UTF-8 sequence at the start of s, 0 when it is not one.
size_t utf8SequenceLength(const unsigned char* s, size_t left) {
  unsigned char c = s[0];
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (left < n || s[1] < lo || s[1] > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if ((s[i] & 0xC0) != 0x80) return 0;
  return n;
}

// Copies text unchanged; false (and out empty) when memory runs out.
bool copyUnchanged(std::string_view text, CoreString& out) {
  if (out.assign(text)) return true;
  out.clear();
  return false;
}

bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// A few open converters, kept for the life of the process: opening one
// loads a conversion module and is far dearer than converting a line.
struct CachedConverter {
  char from[40];
  char to[40];
  iconv_t cd;
};
CachedConverter g_converters[4];
unsigned g_nextConverter = 0;

iconv_t converterFor(const char* from, const char* to) {
  for (CachedConverter& c : g_converters)
    if (c.from[0] && !std::strcmp(c.from, from) && !std::strcmp(c.to, to)) return c.cd;
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return cd;
  if (std::strlen(from) >= sizeof g_converters[0].from ||
      std::strlen(to) >= sizeof g_converters[0].to)
    return cd;  // too long a name to keep; the caller closes it
  CachedConverter& slot = g_converters[g_nextConverter++ % 4];
  if (slot.from[0]) iconv_close(slot.cd);
  std::strcpy(slot.from, from);
  std::strcpy(slot.to, to);
  slot.cd = cd;
  return cd;
}

bool isCached(iconv_t cd) {
  for (CachedConverter& c : g_converters)
    if (c.from[0] && c.cd == cd) return true;
  return false;
}

// Converts with iconv, replacing what cannot be converted by '?'. With
// `fromUtf8` a bad character is skipped as a whole UTF-8 sequence.
bool convertWithIconv(std::string_view text, const char* from, const char* to, bool fromUtf8,
                      CoreString& out, uint32_t* replaced) {
  if (replaced) *replaced = 0;
  // Every set used here is a superset of ASCII.
  if (isAscii(text) || !std::strcmp(from, to)) return copyUnchanged(text, out);
  iconv_t cd = converterFor(from, to);
  // A conversion that is not available here keeps the bytes as they are.
  if (cd == iconv_t(-1)) return copyUnchanged(text, out);
  CoreString result;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (!result.reserve(uint32_t(text.size() < 0x7FFFFFFF ? text.size() : 0x7FFFFFFF))) {
    if (!isCached(cd)) iconv_close(cd);
    out.clear();
    return false;
  }
  char buffer[1024];
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  uint32_t count = 0;
  bool ok = true;
  while (ok && inLeft > 0) {
    char* outPos = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &in, &inLeft, &outPos, &outLeft);
    int error = errno;
    ok = result.append(std::string_view(buffer, size_t(outPos - buffer)));
    if (r != size_t(-1) || !ok) continue;
    if (error == E2BIG) continue;
    // EILSEQ or EINVAL: a character without a place in the target, or bytes
    // that are not valid in the source.
    size_t skip = 1;
    if (fromUtf8) {
      size_t n = utf8SequenceLength(reinterpret_cast<unsigned char*>(in), inLeft);
      if (n) skip = n;
    }
    in += skip;
    inLeft -= skip;
    ok = result.append('?');
    ++count;
  }
  if (ok) {
    char* outPos = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPos, &outLeft);
    ok = result.append(std::string_view(buffer, size_t(outPos - buffer)));
  }
  if (!isCached(cd)) iconv_close(cd);
  if (!ok) {
    out.clear();
    return false;
  }
  if (replaced) *replaced = count;
  out = std::move(result);
  return true;
}

bool utf8ToSystem(std::string_view text, CoreString& out, uint32_t* replaced) {
  if (!isValidUtf8(text)) {
    if (replaced) *replaced = 0;
    return copyUnchanged(text, out);
  }
  return convertWithIconv(text, UTF8, WINDOWS_1252, true, out, replaced);
}

char g_consoleCharset[40];

}  // namespace

uint8_t systemCharset() { return CHARSET_WINDOWS_1252; }

const char* charsetName(int code) {
  switch (code) {
    case CHARSET_WINDOWS_1252:
      return WINDOWS_1252;
    case CHARSET_UTF8:
      return UTF8;
    default:
      return nullptr;
  }
}

bool convertCharset(std::string_view text, int fromCode, int toCode, CoreString& out,
                    uint32_t* replaced) {
  const char* from = charsetName(fromCode);
  const char* to = charsetName(toCode);
  if (fromCode == toCode || !from || !to) {
    if (replaced) *replaced = 0;
    return copyUnchanged(text, out);
  }
  return convertWithIconv(text, from, to, fromCode == CHARSET_UTF8, out, replaced);
}

bool isValidUtf8(std::string_view text) {
  auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t left = text.size();
  while (left > 0) {
    size_t n = utf8SequenceLength(s, left);
    if (n == 0) return false;
    s += n;
    left -= n;
  }
  return true;
}

bool sourceTextToSystem(std::string_view text, CoreString& out, uint32_t* replaced) {
  if (text.size() >= 3 && !std::memcmp(text.data(), "\xEF\xBB\xBF", 3) && isValidUtf8(text))
    text.remove_prefix(3);
  return utf8ToSystem(text, out, replaced);
}

bool systemTextToConsole(std::string_view text, CoreString& out) {
  return convertWithIconv(text, WINDOWS_1252, consoleCharsetName(), false, out, nullptr);
}

bool consoleTextToSystem(std::string_view text, CoreString& out, uint32_t* replaced) {
  return namedTextToSystem(text, consoleCharsetName(), out, replaced);
}

bool namedTextToSystem(std::string_view text, const char* setName, CoreString& out,
                       uint32_t* replaced) {
  if (!setName || !std::strcmp(setName, UTF8) || !std::strcmp(setName, "ANSI_X3.4-1968"))
    return utf8ToSystem(text, out, replaced);
  return convertWithIconv(text, setName, WINDOWS_1252, false, out, replaced);
}

const char* consoleCharsetName() {
  if (!g_consoleCharset[0]) {
    const char* name = UTF8;
    locale_t loc = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (loc) {
      const char* codeset = nl_langinfo_l(CODESET, loc);
      if (codeset && *codeset && std::strcmp(codeset, "ANSI_X3.4-1968") &&
          std::strlen(codeset) < sizeof g_consoleCharset)
        name = codeset;
      std::strcpy(g_consoleCharset, name);
      freelocale(loc);
    } else {
      std::strcpy(g_consoleCharset, name);
    }
  }
  return g_consoleCharset;
}

void setConsoleCharset(const char* iconvName) {
  if (!iconvName || !*iconvName || std::strlen(iconvName) >= sizeof g_consoleCharset) {
    g_consoleCharset[0] = 0;
    return;
  }
  std::strcpy(g_consoleCharset, iconvName);
}

}  // namespace corekit
