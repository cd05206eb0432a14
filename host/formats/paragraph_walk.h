// How the ODT and DOCX writers walk a paragraph: its bookmarks where they
// stand and its characters in stretches of equal attributes (split at the
// bookmarks), and a stretch's text in pieces between the objects in it.
// The text comes as code points in a buffer the writer keeps, not a
// character at a time.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/document/paragraph.h"
#include "host/document/text.h"

namespace mirel::formats {

// Paragraph index -> (offset, bookmark name).
using BookmarkPlaces = std::multimap<int32_t, std::pair<int32_t, std::string>>;

// onBookmark(name) for each bookmark of paragraph `index` where it stands
// (by offset, then name), onStretch(from, to, attrs) for each stretch.
template <typename OnBookmark, typename OnStretch>
void walkParagraph(const document::Paragraph& p, int32_t index, const BookmarkPlaces& bookmarks,
                   OnBookmark onBookmark, OnStretch onStretch) {
  auto marks = bookmarks.equal_range(index);
  std::vector<const std::pair<int32_t, std::string>*> here;
  for (auto it = marks.first; it != marks.second; ++it) here.push_back(&it->second);
  std::sort(here.begin(), here.end(), [](auto* a, auto* b) { return *a < *b; });
  size_t mark = 0;
  int32_t n = p.length();
  for (int32_t i = 0; i < n || mark < here.size();) {
    while (mark < here.size() && here[mark]->first <= i) onBookmark(here[mark++]->second);
    if (i >= n) break;
    int32_t stop = mark < here.size() ? here[mark]->first : n;
    int32_t end = std::min(p.runEnd(i), stop);
    if (end == i) end = i + 1;
    onStretch(i, end, p.charAttrs(i));
    i = end;
  }
}

// Characters [from, to) of `p`: onText(code points) for each piece without
// objects, onObject(object index) for each OBJECT_MARK.
template <typename OnText, typename OnObject>
void walkStretch(const document::Paragraph& p, int32_t from, int32_t to, std::u32string& buffer,
                 OnText onText, OnObject onObject) {
  buffer.clear();
  p.appendCodes(buffer, from, to);
  std::u32string_view codes = buffer;
  size_t start = 0;
  for (size_t k = 0; k < codes.size(); ++k) {
    if (codes[k] != document::OBJECT_MARK) continue;
    if (k > start) onText(codes.substr(start, k - start));
    onObject(p.objectAt(from + int32_t(k)));
    start = k + 1;
  }
  if (start < codes.size()) onText(codes.substr(start));
}

}  // namespace mirel::formats
