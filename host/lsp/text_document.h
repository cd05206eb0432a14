// An open document as the client sees it: UTF-8 text, positions in lines
// and UTF-16 code units (the protocol's default), edits by range. The
// engine sees the same text in Windows-1252, one byte per character, so an
// engine column is a character index in the line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::lsp {

struct Position {
  uint32_t line = 0;       // 0-based
  uint32_t character = 0;  // UTF-16 code units from the line start
};

struct Range {
  Position start, end;
};

class TextDocument {
 public:
  TextDocument(std::string uri, std::string text, int64_t version);

  const std::string& uri() const { return uri_; }
  const std::string& text() const { return text_; }
  int64_t version() const { return version_; }
  void setVersion(int64_t version) { version_ = version; }

  void replaceAll(std::string text);
  // Replaces the range (clamped to the text) with `text`.
  void replace(const Range& range, std::string_view text);

  uint32_t lineCount() const { return uint32_t(lineStarts_.size()); }
  // Line `line` (0-based) without its line end; empty past the end.
  std::string_view line(uint32_t line) const;
  // Byte offset of a position, clamped to its line.
  size_t offset(const Position& position) const;
  // UTF-16 column of the character at index `characterIndex` of the line
  // (clamped to the line end).
  uint32_t utf16Column(uint32_t line, uint32_t characterIndex) const;
  // Character index of a UTF-16 column in the line.
  uint32_t characterIndex(uint32_t line, uint32_t utf16Column) const;

 private:
  void indexLines();
  std::string uri_;
  std::string text_;
  int64_t version_;
  std::vector<size_t> lineStarts_;
};

// Length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
inline int utf8Length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace mirel::lsp
