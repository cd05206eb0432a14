#include "runtime/library/text_files.h"

#include "platform/charset.h"

namespace mirel::library {

namespace {

// The characters of the engine bytes 0x80..0x9F; from 0xA0 on Windows-1252
// is Latin-1, whose bytes are their code points.
struct HighCharacters {
  uint32_t codePoint[32];
  HighCharacters() {
    for (int i = 0; i < 32; ++i) {
      char byte = char(0x80 + i);
      corekit::CoreString utf8;
      uint32_t replaced = 0;
      codePoint[i] = uint32_t(0x80 + i);  // undefined in Windows-1252: the control character
      if (!corekit::convertCharset({&byte, 1}, corekit::CHARSET_WINDOWS_1252, corekit::CHARSET_UTF8,
                                   utf8, &replaced) ||
          replaced != 0 || utf8.length() != 3)
        continue;
      const auto* u = reinterpret_cast<const unsigned char*>(utf8.chars());
      codePoint[i] = uint32_t(u[0] & 0x0F) << 12 | uint32_t(u[1] & 0x3F) << 6 | (u[2] & 0x3F);
    }
  }
};

const HighCharacters& highCharacters() {
  static const HighCharacters table;
  return table;
}

}  // namespace

int utf8OfEngineByte(unsigned char byte, unsigned char* out) {
  uint32_t c = byte >= 0xA0 ? byte : highCharacters().codePoint[byte - 0x80];
  if (c < 0x800) {
    out[0] = uint8_t(0xC0 | c >> 6);
    out[1] = uint8_t(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = uint8_t(0xE0 | c >> 12);
  out[1] = uint8_t(0x80 | (c >> 6 & 0x3F));
  out[2] = uint8_t(0x80 | (c & 0x3F));
  return 3;
}

int utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

int engineByteOfUtf8(const unsigned char* bytes, int length) {
  if (length < 2 || length != utf8SequenceLength(bytes[0])) return -1;
  for (int i = 1; i < length; ++i)
    if ((bytes[i] & 0xC0) != 0x80) return -1;
  // No overlong forms, no surrogates, nothing above U+10FFFF.
  unsigned char lead = bytes[0], second = bytes[1];
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return -1;
  if (length == 4) return '?';
  uint32_t c = length == 2
                   ? uint32_t(lead & 0x1F) << 6 | (second & 0x3F)
                   : uint32_t(lead & 0x0F) << 12 | uint32_t(second & 0x3F) << 6 | (bytes[2] & 0x3F);
  if (c >= 0xA0 && c <= 0xFF) return int(c);
  const HighCharacters& high = highCharacters();
  for (int i = 0; i < 32; ++i)
    if (high.codePoint[i] == c) return 0x80 + i;
  return '?';
}

}  // namespace mirel::library
