// Plain text: a line is a paragraph. A file that is valid UTF-8 is read as
// UTF-8 (a leading byte order mark dropped), any other as Windows-1252, as
// source files are; CR LF, CR and LF all end lines. Written back the way it
// was read: the same character set (UTF-8 when the text holds a character
// Windows-1252 lacks, so nothing is lost), the byte order mark, and CR LF
// when the first line end was CR LF, else LF; fields as their values,
// footnotes not.
#include "host/document/editing.h"
#include "host/document/text.h"
#include "host/formats/format.h"

namespace mirel::formats {

int readText(std::string_view bytes, document::Document& out) {
  bool valid = true;
  std::u32string text = document::fromUtf8(bytes, &valid);
  out.fileWindows1252 = !valid;
  if (!valid) text = document::fromWindows1252Bytes(bytes);
  out.fileByteOrderMark = valid && !text.empty() && text[0] == 0xFEFF;
  if (out.fileByteOrderMark) text.erase(0, 1);
  size_t end = text.find_first_of(U"\r\n");
  out.fileCrLf = end != std::u32string::npos && text.compare(end, 2, U"\r\n") == 0;
  // One final line end ends the last paragraph; it starts no new one.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  document::insertText(out, out.start(), text, 0);
  out.anchor = out.cursor = out.start();
  return 0;
}

int writeText(const document::Document& doc, std::string& out) {
  std::string text = document::plainText(doc, {doc.start(), doc.end()});
  const char* lineEnd = doc.fileCrLf ? "\r\n" : "\n";
  std::string lines;
  lines.reserve(text.size() + 1);
  for (char c : text) {
    if (c == '\n')
      lines += lineEnd;
    else if (c != '\r')
      lines += c;
  }
  lines += lineEnd;
  if (doc.fileWindows1252) {
    std::u32string chars = document::fromUtf8(lines);
    if (document::fitsWindows1252(chars)) {
      out += document::windows1252FromUtf8(lines);
      return 0;
    }
  }
  if (doc.fileByteOrderMark) out += "\xEF\xBB\xBF";
  out += lines;
  return 0;
}

}  // namespace mirel::formats
