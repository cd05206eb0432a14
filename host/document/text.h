// Text of the document model: characters are Unicode code points held as
// char32_t; strings at the edges are UTF-8 (files, the embedder) or
// Windows-1252 (BASIC strings). The few characters the model gives a meaning.
#pragma once
#include <string>
#include <string_view>

namespace mirel::document {

constexpr char32_t LINE_BREAK = 0x2028;   // a line break inside a paragraph
constexpr char32_t HARD_SPACE = 0x00A0;   // a space lines never break at
constexpr char32_t SOFT_HYPHEN = 0x00AD;  // a hyphen shown only where a line breaks
constexpr char32_t OBJECT_MARK = 0xFFFC;  // where a field or footnote sits
constexpr char32_t REPLACEMENT = 0xFFFD;  // what invalid UTF-8 reads as

// UTF-8 to code points; a byte that starts no valid sequence becomes U+FFFD
// (and `allValid`, when given, receives whether none did).
std::u32string fromUtf8(std::string_view text, bool* allValid = nullptr);
std::string toUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t c);

// Whether every byte is below 0x80 (then UTF-8 and Windows-1252 agree).
bool isAscii(std::string_view text);
// Windows-1252 to UTF-8 and back. The five bytes Windows-1252 leaves
// undefined read as themselves (U+0081 ...); a character Windows-1252 lacks
// becomes '?'.
std::string utf8FromWindows1252(std::string_view text);
std::string windows1252FromUtf8(std::string_view text);
// The Windows-1252 byte of a code point; false when the set lacks it.
bool windows1252Byte(char32_t c, char& byte);
// Whether the bytes are valid UTF-8 (quick over ASCII).
bool isValidUtf8(std::string_view text);
// Windows-1252 bytes as code points; whether every code point has a byte.
std::u32string fromWindows1252Bytes(std::string_view text);
bool fitsWindows1252(std::u32string_view text);

// Letters and digits, in every script: what words are made of.
bool isWordChar(char32_t c);
// Blanks lines may break after.
bool isBlank(char32_t c);

}  // namespace mirel::document
