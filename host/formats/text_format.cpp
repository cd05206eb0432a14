// Plain text: a line is a paragraph. A file that is valid UTF-8 is read as
// UTF-8 (a leading byte order mark dropped), any other as Windows-1252, as
// source files are; CR LF, CR and LF all end lines. Written back the way it
// was read: the same character set (UTF-8 when the text holds a character
// Windows-1252 lacks, so nothing is lost), the byte order mark, and CR LF
// when the first line end was CR LF, else LF; fields as their values,
// footnotes not. Lines go straight from the bytes into paragraphs, a plain
// line (ASCII, or Windows-1252 that is Latin-1) without decoding.
#include <cstring>

#include "host/document/text.h"
#include "host/formats/format.h"

namespace mirel::formats {

using document::isAscii;
using document::Paragraph;

namespace {

// A Windows-1252 line whose bytes are their own code points.
bool isLatin1(std::string_view line) {
  for (unsigned char c : line)
    if (c >= 0x80 && c < 0xA0) return false;
  return true;
}

// One line into a paragraph: a plain line as a stretch of `block` when the
// bytes are in one, else copied.
void readLine(std::string_view line, bool utf8, const std::shared_ptr<std::string>* block,
              Paragraph& para) {
  if (utf8 ? isAscii(line) : isLatin1(line)) {
    if (block)
      para.shareLatin1(*block, size_t(line.data() - (*block)->data()), line.size());
    else
      para.assignLatin1(line);
  } else
    para.append(utf8 ? document::fromUtf8(line) : document::fromWindows1252Bytes(line), 0);
}

// Where the line starting at `from` ends: its first CR or LF, or the end.
size_t lineEnd(std::string_view text, size_t from) {
  const char* p = text.data() + from;
  const size_t n = text.size() - from;
  const void* lf = std::memchr(p, '\n', n);
  const size_t lfAt = lf ? size_t(static_cast<const char*>(lf) - p) : n;
  const void* cr = std::memchr(p, '\r', lfAt);
  return from + (cr ? size_t(static_cast<const char*>(cr) - p) : lfAt);
}

// Text of the document (UTF-8) with line ends as the file had them.
void appendUtf8Lines(std::string& out, std::string_view text, const char* lineEndText) {
  for (char c : text) {
    if (c == '\n')
      out += lineEndText;
    else if (c != '\r')
      out += c;
  }
}

void writeUtf8(const document::Document& doc, std::string& out, const char* lineEndText) {
  for (const Paragraph& para : doc.paragraphs) {
    std::string_view bytes;
    if (para.latin1(bytes) && isAscii(bytes)) {
      out.append(bytes);
    } else {
      const int32_t n = para.length();
      for (int32_t i = 0; i < n; ++i) {
        const char32_t c = para.code(i);
        if (c == document::LINE_BREAK) {
          out += lineEndText;
        } else if (c == document::OBJECT_MARK) {
          int32_t object = para.objectAt(i);
          if (object >= 0 && doc.objects[size_t(object)].kind == document::TextObject::FIELD)
            appendUtf8Lines(out, doc.objects[size_t(object)].field.value, lineEndText);
        } else if (c == '\n') {
          out += lineEndText;
        } else if (c != '\r') {
          document::appendUtf8(out, c);
        }
      }
    }
    out += lineEndText;
  }
}

// The document in Windows-1252; false when it holds a character the set lacks.
bool writeWindows1252(const document::Document& doc, std::string& out, const char* lineEndText) {
  std::string field;
  for (const Paragraph& para : doc.paragraphs) {
    const int32_t n = para.length();
    for (int32_t i = 0; i < n; ++i) {
      const char32_t c = para.code(i);
      char byte;
      if (c == document::LINE_BREAK || c == '\n') {
        out += lineEndText;
      } else if (c == document::OBJECT_MARK) {
        int32_t object = para.objectAt(i);
        if (object < 0 || doc.objects[size_t(object)].kind != document::TextObject::FIELD) continue;
        field.clear();
        appendUtf8Lines(field, doc.objects[size_t(object)].field.value, lineEndText);
        for (char32_t f : document::fromUtf8(field)) {
          if (!document::windows1252Byte(f, byte)) return false;
          out += byte;
        }
      } else if (c == '\r') {
      } else if (document::windows1252Byte(c, byte)) {
        out += byte;
      } else {
        return false;
      }
    }
    out += lineEndText;
  }
  return true;
}

size_t textBytes(const document::Document& doc) {
  size_t n = 0;
  for (const Paragraph& para : doc.paragraphs) n += size_t(para.length()) + 2;
  return n;
}

int readLines(std::string_view bytes, const std::shared_ptr<std::string>* block,
              document::Document& out) {
  const bool utf8 = document::isValidUtf8(bytes);
  out.fileWindows1252 = !utf8;
  out.fileByteOrderMark = utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
  if (out.fileByteOrderMark) bytes.remove_prefix(3);
  size_t end = bytes.find_first_of("\r\n");
  out.fileCrLf = end != std::string_view::npos && bytes.compare(end, 2, "\r\n") == 0;
  // One final line end ends the last paragraph; it starts no new one.
  if (!bytes.empty() && bytes.back() == '\n') bytes.remove_suffix(1);
  if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
  size_t lines = 1;
  for (size_t i = 0; i < bytes.size(); ++i)
    lines +=
        bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
  out.paragraphs.clear();
  out.paragraphs.reserve(lines);
  size_t from = 0;
  for (;;) {
    size_t at = lineEnd(bytes, from);
    readLine(bytes.substr(from, at - from), utf8, block, out.paragraphs.emplace_back());
    if (at >= bytes.size()) break;
    from = at + (bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1);
  }
  out.anchor = out.cursor = out.start();
  return 0;
}

}  // namespace

int readText(std::string_view bytes, document::Document& out) {
  return readLines(bytes, nullptr, out);
}

int readTextBlock(const std::shared_ptr<std::string>& bytes, document::Document& out) {
  return readLines(*bytes, &bytes, out);
}

int writeText(const document::Document& doc, std::string& out) {
  const char* lineEndText = doc.fileCrLf ? "\r\n" : "\n";
  if (doc.fileWindows1252) {
    std::string bytes;
    bytes.reserve(textBytes(doc));
    if (writeWindows1252(doc, bytes, lineEndText)) {
      out += bytes;
      return 0;
    }
  }
  out.reserve(out.size() + textBytes(doc) + 3);
  if (doc.fileByteOrderMark) out += "\xEF\xBB\xBF";
  writeUtf8(doc, out, lineEndText);
  return 0;
}

void writePlainUtf8(const document::Document& doc, std::string& out) {
  out.reserve(out.size() + textBytes(doc));
  writeUtf8(doc, out, "\n");
}

}  // namespace mirel::formats
