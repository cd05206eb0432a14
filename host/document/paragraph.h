// One paragraph of the model, held compactly: its code points one, two or
// four bytes each (the narrowest that holds every one of them, so plain
// text costs a byte a character and an offset is an index), the character
// attributes as runs, and the fields and footnotes as a sparse list of
// anchors. The paragraph attributes are shared between paragraphs until
// one of them changes its own, and so are the bytes: the lines of a text
// file stay stretches of the file's bytes, and a copy kept for undo shares
// the paragraph's, until a change makes them the paragraph's own.
//
// Offsets count characters (code points). Every change keeps the runs
// and anchors in step with the text.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/document/attributes.h"

namespace mirel::document {

// One character as the paragraph hands it out: its code point, its
// attributes (an index into the document's attribute pool) and, for an
// OBJECT_MARK, the object it stands for (an index into Document::objects).
struct Char {
  char32_t code = 0;
  uint16_t attrs = 0;
  int32_t object = -1;
  bool operator==(const Char&) const = default;
};

// The characters from `start` to the next run's start have `attrs`.
struct AttrRun {
  int32_t start = 0;
  uint16_t attrs = 0;
  bool operator==(const AttrRun&) const = default;
};

// The character at `offset` stands for Document::objects[object].
struct ObjectAnchor {
  int32_t offset = 0;
  int32_t object = -1;
  bool operator==(const ObjectAnchor&) const = default;
};

struct CellRef {
  int32_t table = -1;  // index into Document::tables; -1: the body
  int16_t row = 0;
  int16_t column = 0;
  bool operator==(const CellRef&) const = default;
};

class Paragraph {
 public:
  Paragraph();

  CellRef cell;

  // The paragraph attributes: to read, to change (this paragraph's own
  // copy) and to replace.
  const ParaAttrs& attrs() const { return *attrs_; }
  ParaAttrs& editAttrs();
  void setAttrs(const ParaAttrs& attrs);

  // Reading.
  int32_t length() const { return int32_t(size_ >> shift_); }
  bool empty() const { return size_ == 0; }
  char32_t code(int32_t i) const;
  uint16_t charAttrs(int32_t i) const;  // pool index of character i
  int32_t objectAt(int32_t i) const;    // -1 unless an object stands there
  Char at(int32_t i) const { return {code(i), charAttrs(i), objectAt(i)}; }
  // The end of the run of equal attributes character i is in.
  int32_t runEnd(int32_t i) const;
  // The code points of [from, to), appended to `out`.
  void appendCodes(std::u32string& out, int32_t from, int32_t to) const;
  std::u32string codes() const;
  const std::vector<AttrRun>& runs() const { return runs_; }  // empty: all 0
  // The code points as bytes when every one is below 256 (no line break
  // or object among them); false otherwise.
  bool latin1(std::string_view& bytes) const {
    if (shift_ != 0) return false;
    bytes = view();
    return true;
  }
  const std::vector<ObjectAnchor>& anchors() const { return anchors_; }

  // Changing. Text given as code points has no objects.
  void insert(int32_t at, std::u32string_view text, uint16_t attrs);
  void append(std::u32string_view text, uint16_t attrs) { insert(length(), text, attrs); }
  // Plain bytes as code points (Latin-1 / Windows-1252 already decoded to
  // the first 256 code points, or ASCII), all with attribute 0: what a text
  // file reads into without a character-by-character copy.
  void assignLatin1(std::string_view bytes);
  // The same for bytes [offset, offset + size) of `block`, kept shared.
  void shareLatin1(const std::shared_ptr<std::string>& block, size_t offset, size_t size);
  // One OBJECT_MARK standing for `object`.
  void insertObject(int32_t at, int32_t object, uint16_t attrs);
  // Characters [from, to) of `source`, with their attributes and objects as
  // they are there (the caller maps them when the pool or object list differs).
  void insertSlice(int32_t at, const Paragraph& source, int32_t from, int32_t to);
  void erase(int32_t from, int32_t to);
  // The characters from `at` on, taken off into a paragraph of their own
  // (its attributes the defaults, its cell this one's).
  Paragraph splitOff(int32_t at);
  // Attribute changes over [from, to): every run there to map(attrs).
  template <typename F>
  void mapAttrs(int32_t from, int32_t to, F map);
  void setCharAttrs(int32_t from, int32_t to, uint16_t attrs) {
    mapAttrs(from, to, [attrs](uint16_t) { return attrs; });
  }
  // Every anchor's object to map(object).
  template <typename F>
  void mapObjects(F map) {
    for (ObjectAnchor& a : anchors_) a.object = map(a.object);
  }
  // The bytes the paragraph holds, for measuring.
  size_t heapBytes() const;

 private:
  void widenFor(std::u32string_view text);
  void widen(int shift);
  // Back to the narrowest width that holds what is left.
  void narrow();
  void recode(int shift);
  void put(int32_t i, char32_t c);
  // Makes a run start at `at` (< length) and returns its index; the run
  // count when `at` is the end.
  size_t cutRunAt(int32_t at);
  void normalizeRuns();

  std::string_view view() const {
    return block_ ? std::string_view(block_->data() + offset_, size_) : std::string_view();
  }
  // The bytes as this paragraph's own string, copied out when shared.
  std::string& own();
  void owned() { size_ = uint32_t(block_->size()); }  // after changing own()

  std::shared_ptr<const ParaAttrs> attrs_;
  // The code points, (1 << shift_) bytes each, native order: bytes
  // [offset_, offset_ + size_) of block_ (none when empty).
  std::shared_ptr<std::string> block_;
  uint32_t offset_ = 0;
  uint32_t size_ = 0;
  uint8_t shift_ = 0;  // 0, 1 or 2
  std::vector<AttrRun> runs_;
  std::vector<ObjectAnchor> anchors_;  // ordered by offset
};

template <typename F>
void Paragraph::mapAttrs(int32_t from, int32_t to, F map) {
  if (from >= to) return;
  if (runs_.empty()) runs_.push_back({0, 0});
  size_t first = cutRunAt(from);
  size_t last = cutRunAt(to);
  for (size_t k = first; k < last; ++k) runs_[k].attrs = map(runs_[k].attrs);
  normalizeRuns();
}

}  // namespace mirel::document
