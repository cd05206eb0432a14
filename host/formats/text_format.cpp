// Plain text, UTF-8: a line is a paragraph. A leading byte order mark is
// dropped; CR LF, CR and LF all end lines; bytes that are not UTF-8 read
// as U+FFFD. Written with LF; fields as their values, footnotes not.
#include "host/document/editing.h"
#include "host/document/text.h"
#include "host/formats/format.h"

namespace mirel::formats {

int readText(std::string_view bytes, document::Document& out) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::u32string text = document::fromUtf8(bytes);
  // One final line end ends the last paragraph; it starts no new one.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  document::insertText(out, out.start(), text, 0);
  out.anchor = out.cursor = out.start();
  return 0;
}

int writeText(const document::Document& doc, std::string& out) {
  std::string text = document::plainText(doc, {doc.start(), doc.end()});
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r') out += text[i];
  out += '\n';
  return 0;
}

}  // namespace mirel::formats
