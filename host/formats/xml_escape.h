// Text escaped for XML character data and attribute values: what the
// writers and the XML cursor put into the XML they make.
#pragma once
#include <string>
#include <string_view>

namespace mirel::formats {

inline void appendEscaped(std::string& out, std::string_view text) {
  size_t plainFrom = 0;
  auto flush = [&](size_t to) { out.append(text.data() + plainFrom, to - plainFrom); };
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity;
    switch (text[i]) {
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '&':
        entity = "&amp;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\t':
        entity = "&#9;";
        break;
      case '\n':
        entity = "&#10;";
        break;
      case '\r':
        entity = "&#13;";
        break;
      default:
        // Control characters XML 1.0 cannot hold are left out.
        if (static_cast<unsigned char>(text[i]) >= 0x20) continue;
        entity = "";
    }
    flush(i);
    out += entity;
    plainFrom = i + 1;
  }
  flush(text.size());
}

inline std::string escaped(std::string_view text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

}  // namespace mirel::formats
