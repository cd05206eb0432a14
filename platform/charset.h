// Character sets. Every engine string is Windows-1252, the set of the
// platform the language was made for; conversion happens only at the edges:
// source files, the console, and texts recorded under another set.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/core_string.h"

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace corekit {

// Character-set codes. They fit in 7 bits, since an image keeps the code of
// the system that built it in bits 0..6 of its attribute byte.
enum Charset : uint8_t {
  CHARSET_WINDOWS_1252 = 1,  // the engine's own set
  CHARSET_UTF8 = 2,
};

// The set of engine strings: always CHARSET_WINDOWS_1252.
uint8_t systemCharset();

// The iconv name of a code, null for a code this platform does not know.
const char* charsetName(int code);

// Converts text written in set `fromCode` into set `toCode`. Equal codes, or
// a code that is not known, copy the text unchanged. A character without a
// place in the target set, and a byte sequence that is not valid in the
// source set, each become '?'; `replaced` (when given) receives how many.
// Returns false only when memory runs out (`out` is then empty).
bool convertCharset(std::string_view text, int fromCode, int toCode, CoreString& out,
                    uint32_t* replaced = nullptr);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// Source text to the engine's set: valid UTF-8 is converted (a leading byte
// order mark is dropped; a character that Windows-1252 lacks becomes '?'
// and is counted in `replaced`, so the caller can warn); anything that is
// not valid UTF-8 is taken as Windows-1252 bytes and copied unchanged.
bool sourceTextToSystem(std::string_view text, CoreString& out, uint32_t* replaced = nullptr);

// Engine text for the console, in the console's set. The five bytes that
// Windows-1252 leaves undefined become '?'.
bool systemTextToConsole(std::string_view text, CoreString& out);

// A line typed at the console to the engine's set. With a UTF-8 console the
// rule of sourceTextToSystem applies (without the byte order mark).
bool consoleTextToSystem(std::string_view text, CoreString& out, uint32_t* replaced = nullptr);

// Text in the set with the iconv name `setName` to the engine's set. UTF-8
// and plain ASCII follow the rule of consoleTextToSystem; other sets go
// through iconv, with '?' for what Windows-1252 lacks.
bool namedTextToSystem(std::string_view text, const char* setName, CoreString& out,
                       uint32_t* replaced = nullptr);

// The console's set: the codeset of the environment's locale (LC_ALL,
// LC_CTYPE, LANG), read once. The plain C locale counts as UTF-8, since
// ASCII is a part of it and terminals are UTF-8 in practice.
const char* consoleCharsetName();
// Overrides the console's set with an iconv name; null returns to the
// environment's.
void setConsoleCharset(const char* iconvName);

}  // namespace corekit
#pragma GCC visibility pop
