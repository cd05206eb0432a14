// Block structure for the formatter: which statements open, continue and
// close blocks, and so the indentation of each line.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "compiler/format/source_lexer.h"

namespace mirel::format {

class BlockDepth {
 public:
  // Takes the statements of one line (lexemes without label and comment,
  // split at ':'). Returns the depth the line is indented to; the depth of
  // the following lines is kept.
  int TakeLine(std::string_view line, const std::vector<std::vector<Lexeme>>& statements);
  int depth() const { return int(open_.size()); }

 private:
  enum Kind : uint8_t { IF, SELECT, CASE, FOR, DO, WHILE, PROCEDURE, TYPE, CLASS };
  // One statement; `lineDepth` takes the depth of the line after the first
  // statement's closing part. False: the rest of the line belongs to a
  // single-line IF.
  bool TakeStatement(std::string_view line, const std::vector<Lexeme>& statement, bool lastOfLine,
                     bool first, int& lineDepth);
  void Open(Kind kind) { open_.push_back(kind); }
  void Close() {
    if (!open_.empty()) open_.pop_back();
  }
  bool Inside(Kind kind) const { return !open_.empty() && open_.back() == kind; }

  std::vector<Kind> open_;
};

}  // namespace mirel::format
