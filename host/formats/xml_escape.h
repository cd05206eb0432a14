// Text escaped for XML character data and attribute values: what the
// writers and the XML cursor put into the XML they make.
#pragma once
#include <string>
#include <string_view>

#include "host/document/text.h"

namespace mirel::formats {

// The entity an ASCII character is written as: null for one written as it
// is, "" for a control character XML 1.0 cannot hold (left out).
inline const char* xmlEntity(char32_t c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    case '"':
      return "&quot;";
    case '\t':
      return "&#9;";
    case '\n':
      return "&#10;";
    case '\r':
      return "&#13;";
    default:
      return c < 0x20 ? "" : nullptr;
  }
}

// UTF-8 text, escaped.
inline void appendEscaped(std::string& out, std::string_view text) {
  size_t plainFrom = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    const char* entity = c < 0x80 ? xmlEntity(c) : nullptr;
    if (!entity) continue;
    out.append(text.data() + plainFrom, i - plainFrom);
    out += entity;
    plainFrom = i + 1;
  }
  out.append(text.data() + plainFrom, text.size() - plainFrom);
}

inline std::string escaped(std::string_view text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

// One code point, escaped, as UTF-8.
inline void appendEscapedCode(std::string& out, char32_t c) {
  if (c >= 0x80) return document::appendUtf8(out, c);
  if (const char* entity = xmlEntity(c))
    out += entity;
  else
    out += char(c);
}

}  // namespace mirel::formats
