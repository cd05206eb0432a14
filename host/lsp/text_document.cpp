/*
 * Keeps a document's text beside a table of the byte offsets where its lines begin. The
 * constructor and both edit methods rebuild the table from the whole text, since every lookup by
 * line goes through it. The conversions walk a line from its start, one UTF-8 sequence at a time.
 */
#include "host/lsp/text_document.h"

namespace mirel::lsp {

TextDocument::TextDocument(std::string uri, std::string text, int64_t version)
    : uri_(std::move(uri)), text_(std::move(text)), version_(version) {
  indexLines();
}

void TextDocument::replaceAll(std::string text) {
  text_ = std::move(text);
  indexLines();
}

void TextDocument::replace(const Range& range, std::string_view text) {
  size_t begin = offset(range.start), end = offset(range.end);
  // With a reversed range, end - begin would wrap round to a huge unsigned count.
  if (end < begin) std::swap(begin, end);
  text_.replace(begin, end - begin, text.data(), text.size());
  indexLines();
}

void TextDocument::indexLines() {
  lineStarts_.clear();
  // Empty text still has one line, and text that ends in a line break has an empty last one.
  lineStarts_.push_back(0);
  for (size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      lineStarts_.push_back(i + 1);
    } else if (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')) {
      // A lone CR ends a line; in CR LF only the LF does, so "a\r\nb" has the starts 0 and 3.
      lineStarts_.push_back(i + 1);
    }
  }
}

std::string_view TextDocument::line(uint32_t n) const {
  if (n >= lineStarts_.size()) return {};
  size_t begin = lineStarts_[n];
  size_t end = n + 1 < lineStarts_.size() ? lineStarts_[n + 1] : text_.size();
  std::string_view s(text_.data() + begin, end - begin);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

size_t TextDocument::offset(const Position& position) const {
  if (position.line >= lineStarts_.size()) return text_.size();
  std::string_view s = line(position.line);
  size_t i = 0;
  uint32_t units = 0;
  while (i < s.size() && units < position.character) {
    int n = utf8Length(static_cast<unsigned char>(s[i]));
    // Four bytes make a surrogate pair; a column inside the pair lands after the character.
    units += n == 4 ? 2 : 1;
    i += size_t(n);
  }
  // A sequence cut short at the line end would step past it.
  if (i > s.size()) i = s.size();
  return lineStarts_[position.line] + i;
}

uint32_t TextDocument::utf16Column(uint32_t n, uint32_t characterIndex) const {
  std::string_view s = line(n);
  size_t i = 0;
  uint32_t units = 0;
  for (uint32_t c = 0; c < characterIndex && i < s.size(); ++c) {
    int len = utf8Length(static_cast<unsigned char>(s[i]));
    units += len == 4 ? 2 : 1;
    i += size_t(len);
  }
  return units;
}

uint32_t TextDocument::characterIndex(uint32_t n, uint32_t utf16) const {
  std::string_view s = line(n);
  size_t i = 0;
  uint32_t units = 0, c = 0;
  while (i < s.size() && units < utf16) {
    int len = utf8Length(static_cast<unsigned char>(s[i]));
    units += len == 4 ? 2 : 1;
    i += size_t(len);
    ++c;
  }
  return c;
}

}  // namespace mirel::lsp
