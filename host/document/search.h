// Searching the document's text with PCRE2 (32-bit code units, so match
// offsets are character offsets). A match never spans paragraphs. Plain
// text is searched as a literal pattern; "whole words" wants no letter or
// digit on either side of the match.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/document/document.h"

namespace mirel::document {

struct SearchOptions {
  bool backward = false;
  bool matchCase = false;
  bool wholeWords = false;
  bool regex = false;
  bool inSelection = false;
};

struct Match {
  Range range;
  std::vector<std::pair<int32_t, int32_t>> groups;  // offsets in the paragraph; -1: unset
};

class Pattern {
 public:
  Pattern();
  ~Pattern();
  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;

  // 0, or the error code of a pattern that does not compile or is empty.
  int compile(const std::string& utf8Pattern, const SearchOptions& options);

  // Every match in the paragraph, in order; empty matches are skipped.
  std::vector<Match> matchesIn(const Document& doc, int32_t paragraph) const;
  // Every match in the range.
  std::vector<Match> matchesIn(const Document& doc, Range range) const;
  // The first match after `from` (backward: the last before it) inside
  // `within`; false when there is none.
  bool find(const Document& doc, Position from, Range within, Match& out) const;

  // The replacement for one match: with regular expressions "$0".."$9" and
  // "${N}" stand for groups and "$$" for '$'; otherwise the text as given.
  std::u32string expand(const Document& doc, const Match& match,
                        const std::u32string& replacement) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
  SearchOptions options_;
};

}  // namespace mirel::document
