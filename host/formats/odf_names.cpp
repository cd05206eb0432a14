/*
 * Merges lists of namespace declarations and maps style names to and from the form they have in
 * ODF files. The encoder writes an underscore itself as a code, so its output holds underscores
 * only around codes. The decoder also meets names with bare underscores and copies whatever does
 * not form a code.
 */
#include "host/formats/odf_names.h"

#include <cstdio>
#include <vector>

namespace mirel::formats::odf {

std::string mergeNamespaces(std::string_view first, std::string_view second) {
  std::string out(first);
  std::vector<std::string> prefixes;
  auto collect = [&](std::string_view list, bool add) {
    size_t i = 0;
    while ((i = list.find("xmlns", i)) != std::string_view::npos) {
      size_t eq = list.find('=', i);
      size_t q1 = eq == std::string_view::npos ? eq : list.find('"', eq);
      size_t q2 = q1 == std::string_view::npos ? q1 : list.find('"', q1 + 1);
      if (q2 == std::string_view::npos) break;
      std::string prefix(list.substr(i, eq - i));
      bool known = false;
      for (const std::string& p : prefixes) known = known || p == prefix;
      if (!known) {
        prefixes.push_back(prefix);
        if (add) out += " " + std::string(list.substr(i, q2 + 1 - i));
      }
      // Goes on behind the closing quote, because the ODF namespace names themselves contain
      // "xmlns" and would be taken for declarations.
      i = q2 + 1;
    }
  };
  // The first list only fills `prefixes`, as `out` already holds its text; the second then adds
  // what is new. The order of the two calls decides which list wins.
  collect(first, false);
  collect(second, true);
  return out;
}

std::string encodeStyleName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // Bytes from 0x80 up pass as they are, so UTF-8 sequences stay whole, while '_' becomes
    // "_5F_".
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 ((c == '-' || c == '.') && i > 0) || c >= 0x80;
    if (plain) {
      out += char(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "_%X_", c);
      out += buffer;
    }
  }
  return out;
}

std::string decodeStyleName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '_') {
      size_t close = name.find('_', i + 1);
      // A code has one or two digits between its underscores: "_20_" is a space, but "_long_" is
      // copied as it stands.
      if (close != std::string_view::npos && close > i + 1 && close <= i + 3) {
        unsigned v = 0;
        bool hex = true;
        for (size_t k = i + 1; k < close; ++k) {
          char c = name[k];
          int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                         : -1;
          if (d < 0) hex = false;
          v = v * 16 + unsigned(d < 0 ? 0 : d);
        }
        // The code point, in UTF-8 like the rest of the name; control
        // characters, which XML cannot hold, stay as they were written.
        if (hex && v >= 0x20) {
          if (v < 0x80) {
            out += char(v);
          } else {
            // Two bytes are enough, since two hexadecimal digits reach at most 0xFF: "_E9_" gives
            // C3 A9.
            out += char(0xC0 | (v >> 6));
            out += char(0x80 | (v & 0x3F));
          }
          i = close;
          continue;
        }
      }
    }
    out += name[i];
  }
  return out;
}

}  // namespace mirel::formats::odf
