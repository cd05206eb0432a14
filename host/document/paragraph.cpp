/*
 * Stores a paragraph's characters in a byte block at 1, 2 or 4 bytes each, with attribute runs and
 * object anchors kept beside the text by character offset. Blocks and paragraph attributes are
 * shared between paragraphs and copied before a change, by own() and editAttrs(). An edit widens
 * the characters if the new text needs it, cuts the runs while the old length still holds, changes
 * the bytes, then normalizes the runs and moves the anchors. Removing text may narrow the
 * characters again.
 */
#include "host/document/paragraph.h"

#include <algorithm>
#include <cstring>

namespace mirel::document {

namespace {

// The static pointer holds a reference too, so a paragraph using the defaults never sees a use
// count of 1, and editAttrs copies them before a write.
const std::shared_ptr<const ParaAttrs>& defaultParaAttrs() {
  static const std::shared_ptr<const ParaAttrs> defaults = std::make_shared<const ParaAttrs>();
  return defaults;
}

// The shift is the power of two of the bytes per character: 0xFF gives 0, 0x100 gives 1 and
// 0x10000 gives 2.
int shiftFor(char32_t c) { return c < 0x100 ? 0 : c < 0x10000 ? 1 : 2; }

}  // namespace

Paragraph::Paragraph() : attrs_(defaultParaAttrs()) {}

ParaAttrs& Paragraph::editAttrs() {
  if (attrs_.use_count() != 1) attrs_ = std::make_shared<const ParaAttrs>(*attrs_);
  return const_cast<ParaAttrs&>(*attrs_);  // this paragraph's own copy
}

void Paragraph::setAttrs(const ParaAttrs& attrs) {
  if (attrs == *attrs_) return;
  // Going back to the shared defaults frees the paragraph's own copy when nothing else uses it.
  if (attrs == *defaultParaAttrs())
    attrs_ = defaultParaAttrs();
  else
    editAttrs() = attrs;
}

// The index must lie in [0, length()); nothing is checked here. With shift 1, character 3 starts 6
// bytes after offset_. The wider forms go through memcpy because the block is an array of char.
char32_t Paragraph::code(int32_t i) const {
  const char* p = block_->data() + offset_ + (size_t(i) << shift_);
  switch (shift_) {
    case 0:
      return static_cast<unsigned char>(*p);
    case 1: {
      char16_t c;
      std::memcpy(&c, p, 2);
      return c;
    }
    default: {
      char32_t c;
      std::memcpy(&c, p, 4);
      return c;
    }
  }
}

// The character must fit the current width, since a wider one would be cut off; callers widen
// first. No offset_ is added because own() leaves it at 0.
void Paragraph::put(int32_t i, char32_t c) {
  char* p = own().data() + (size_t(i) << shift_);
  switch (shift_) {
    case 0:
      *p = char(c);
      break;
    case 1: {
      auto u = char16_t(c);
      std::memcpy(p, &u, 2);
      break;
    }
    default:
      std::memcpy(p, &c, 4);
  }
}

// Finds the last run that starts at or before i. With runs starting at 0 and 5, character 4
// belongs to the first and 5 to the second; without runs, every character has attribute 0.
uint16_t Paragraph::charAttrs(int32_t i) const {
  if (runs_.empty()) return 0;
  auto it = std::upper_bound(runs_.begin(), runs_.end(), i,
                             [](int32_t v, const AttrRun& r) { return v < r.start; });
  return it == runs_.begin() ? 0 : (it - 1)->attrs;
}

int32_t Paragraph::runEnd(int32_t i) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), i,
                             [](int32_t v, const AttrRun& r) { return v < r.start; });
  return it == runs_.end() ? length() : it->start;
}

int32_t Paragraph::objectAt(int32_t i) const {
  auto it = std::lower_bound(anchors_.begin(), anchors_.end(), i,
                             [](const ObjectAnchor& a, int32_t v) { return a.offset < v; });
  return it != anchors_.end() && it->offset == i ? it->object : -1;
}

void Paragraph::appendCodes(std::u32string& out, int32_t from, int32_t to) const {
  out.reserve(out.size() + size_t(std::max(0, to - from)));
  if (shift_ == 0) {
    const std::string_view bytes = view();
    // The cast keeps bytes from 0x80 up positive; a signed char would turn 0xE9 into 0xFFFFFFE9.
    for (int32_t i = from; i < to; ++i) out += static_cast<unsigned char>(bytes[size_t(i)]);
    return;
  }
  for (int32_t i = from; i < to; ++i) out += code(i);
}

std::u32string Paragraph::codes() const {
  std::u32string out;
  appendCodes(out, 0, length());
  return out;
}

void Paragraph::widen(int shift) {
  if (shift > shift_) recode(shift);
}

void Paragraph::narrow() {
  if (shift_ == 0) return;
  int need = 0;
  // Stops at the first character that needs the present width, as nothing can then be gained.
  for (int32_t i = 0, n = length(); i < n && need < shift_; ++i)
    need = std::max(need, shiftFor(code(i)));
  if (need < shift_) recode(need);
}

void Paragraph::recode(int shift) {
  const int32_t n = length();
  // Holds the old bytes and their width, so they can still be read while put() fills the new
  // block.
  Paragraph old;
  old.block_ = std::move(block_);
  old.offset_ = offset_;
  old.size_ = size_;
  old.shift_ = shift_;
  block_ = std::make_shared<std::string>(size_t(n) << shift, '\0');
  offset_ = 0;
  // The size has to agree with the new block before put() runs, because own() takes a mismatch for
  // a shared slice and copies.
  owned();
  shift_ = uint8_t(shift);
  for (int32_t i = 0; i < n; ++i) put(i, old.code(i));
}

void Paragraph::widenFor(std::u32string_view text) {
  int need = 0;
  for (char32_t c : text) need = std::max(need, shiftFor(c));
  widen(need);
}

// Makes a run start exactly at `at` and returns its index, splitting the run that covers it. In a
// text of 10 with one run at 0, a cut at 4 adds a run at 4 with the same attributes and returns 1.
// At or past the end it adds nothing and returns the number of runs. It reads length(), so it must
// come before the bytes change.
size_t Paragraph::cutRunAt(int32_t at) {
  if (at >= length()) return runs_.size();
  auto it = std::upper_bound(runs_.begin(), runs_.end(), at,
                             [](int32_t v, const AttrRun& r) { return v < r.start; });
  if (it != runs_.begin() && (it - 1)->start == at) return size_t(it - 1 - runs_.begin());
  uint16_t attrs = it == runs_.begin() ? 0 : (it - 1)->attrs;
  auto inserted = runs_.insert(it, {at, attrs});  // may move the runs
  return size_t(inserted - runs_.begin());
}

// Restores the runs' rules after an edit: starts rise from 0 and stay below the length, neighbours
// differ, and a text wholly of attribute 0 has no runs. The runs are compacted in place, out never
// passing k.
void Paragraph::normalizeRuns() {
  const int32_t n = length();
  size_t out = 0;
  for (size_t k = 0; k < runs_.size(); ++k) {
    AttrRun r = runs_[k];
    if (r.start >= n) break;
    // The next run starts at the same place: this one covers nothing.
    if (k + 1 < runs_.size() && runs_[k + 1].start == r.start) continue;
    if (out > 0 && runs_[out - 1].attrs == r.attrs) continue;
    runs_[out++] = r;
  }
  runs_.resize(out);
  if (!runs_.empty()) runs_[0].start = 0;
  if (runs_.size() == 1 && runs_[0].attrs == 0) runs_.clear();
}

void Paragraph::insert(int32_t at, std::u32string_view text, uint16_t attrs) {
  if (text.empty()) return;
  widenFor(text);
  const auto k = int32_t(text.size());
  // Text without attributes in a paragraph without runs needs no run work at all.
  const bool plain = runs_.empty() && attrs == 0;
  size_t run = 0;
  if (!plain) {
    if (runs_.empty()) runs_.push_back({0, 0});
    run = cutRunAt(at);
  }
  own().insert(size_t(at) << shift_, size_t(k) << shift_, '\0');
  owned();
  for (int32_t i = 0; i < k; ++i) put(at + i, text[size_t(i)]);
  if (!plain) {
    // Inserting 3 characters at 4 in a text of 10 with one run cuts it at 4, moves that part to 7
    // and puts the new run at 4.
    for (size_t r = run; r < runs_.size(); ++r) runs_[r].start += k;
    runs_.insert(runs_.begin() + std::ptrdiff_t(run), {at, attrs});
    normalizeRuns();
  }
  // An object exactly at the insertion point moves on, so the new text comes before it.
  for (ObjectAnchor& a : anchors_)
    if (a.offset >= at) a.offset += k;
}

void Paragraph::assignLatin1(std::string_view bytes) {
  block_ = bytes.empty() ? nullptr : std::make_shared<std::string>(bytes);
  offset_ = 0;
  size_ = uint32_t(bytes.size());
  shift_ = 0;
  runs_.clear();
  anchors_.clear();
}

// Takes no copy: the paragraph refers to `size` bytes of the block from `offset`, which must lie
// within it. Paragraph attributes and the cell stay as they were.
void Paragraph::shareLatin1(const std::shared_ptr<std::string>& block, size_t offset, size_t size) {
  block_ = size ? block : nullptr;
  offset_ = uint32_t(offset);
  size_ = uint32_t(size);
  shift_ = 0;
  runs_.clear();
  anchors_.clear();
}

std::string& Paragraph::own() {
  // Edits index the block from 0 and change its size, so being the only owner is not enough: the
  // paragraph must also cover the whole block. The view is copied before block_ releases the old
  // bytes.
  if (!block_ || block_.use_count() != 1 || offset_ != 0 || size_ != block_->size()) {
    block_ = std::make_shared<std::string>(view());
    offset_ = 0;
  }
  return *block_;
}

void Paragraph::insertObject(int32_t at, int32_t object, uint16_t attrs) {
  constexpr char32_t mark[1] = {0xFFFC};
  insert(at, std::u32string_view(mark, 1), attrs);
  // insert() has already moved the anchors from `at` onward, so the slot is free and the anchors
  // stay sorted. The mark does not fit one byte, so a one-byte paragraph has been widened to two.
  auto it = std::lower_bound(anchors_.begin(), anchors_.end(), at,
                             [](const ObjectAnchor& a, int32_t v) { return a.offset < v; });
  anchors_.insert(it, {at, object});
}

void Paragraph::insertSlice(int32_t at, const Paragraph& source, int32_t from, int32_t to) {
  if (from >= to) return;
  // The insertion would shift the very text, runs and anchors being read, so a paragraph inserted
  // into itself is read from a copy.
  if (&source == this) {
    Paragraph copy = source;
    insertSlice(at, copy, from, to);
    return;
  }
  // The text, as plain characters of attribute 0 ...
  std::u32string text;
  source.appendCodes(text, from, to);
  insert(at, text, 0);
  // ... then the source's runs over it ...
  for (int32_t i = from; i < to;) {
    int32_t end = std::min(to, source.runEnd(i));
    uint16_t attrs = source.charAttrs(i);
    // Offsets are carried over from the source: a run over [5, 10) in a slice from 2, inserted at
    // 20, is set on [23, 28).
    if (attrs != 0) setCharAttrs(at + (i - from), at + (end - from), attrs);
    i = end;
  }
  // ... and its objects.
  auto first = std::lower_bound(anchors_.begin(), anchors_.end(), at,
                                [](const ObjectAnchor& a, int32_t v) { return a.offset < v; });
  std::vector<ObjectAnchor> added;
  for (const ObjectAnchor& a : source.anchors_)
    if (a.offset >= from && a.offset < to) added.push_back({at + (a.offset - from), a.object});
  // The later anchors were already moved past the new text by insert(), so the added ones go in as
  // a block without breaking the order.
  anchors_.insert(first, added.begin(), added.end());
}

void Paragraph::erase(int32_t from, int32_t to) {
  if (from >= to) return;
  const int32_t k = to - from;
  if (!runs_.empty()) {
    // Cutting at both ends leaves whole runs between them to remove. Since `to` lies after `from`,
    // the second cut cannot move the index `first`.
    size_t first = cutRunAt(from);
    size_t last = cutRunAt(to);
    runs_.erase(runs_.begin() + std::ptrdiff_t(first), runs_.begin() + std::ptrdiff_t(last));
    for (size_t r = first; r < runs_.size(); ++r) runs_[r].start -= k;
  }
  own().erase(size_t(from) << shift_, size_t(k) << shift_);
  owned();
  narrow();
  if (!runs_.empty()) normalizeRuns();
  // Anchors within the erased text go, later ones move back by k, and the rest keep their place.
  size_t out = 0;
  for (ObjectAnchor a : anchors_) {
    if (a.offset >= from && a.offset < to) continue;
    if (a.offset >= to) a.offset -= k;
    anchors_[out++] = a;
  }
  anchors_.resize(out);
}

// Cuts the paragraph at `at` and returns the rest. The tail keeps the cell but has the default
// paragraph attributes.
Paragraph Paragraph::splitOff(int32_t at) {
  Paragraph tail;
  tail.cell = cell;
  tail.shift_ = shift_;
  // The tail shares this paragraph's bytes; a change copies what it keeps.
  tail.block_ = block_;
  // Offsets and sizes are in bytes: with 2-byte characters and a size of 20, a split at 4 gives
  // the tail offset 8 and size 12, and leaves 8 here.
  tail.offset_ = offset_ + (uint32_t(at) << shift_);
  tail.size_ = size_ - (uint32_t(at) << shift_);
  if (!runs_.empty()) {
    size_t first = cutRunAt(at);
    for (size_t r = first; r < runs_.size(); ++r)
      tail.runs_.push_back({runs_[r].start - at, runs_[r].attrs});
    runs_.resize(first);
  }
  for (const ObjectAnchor& a : anchors_)
    if (a.offset >= at) tail.anchors_.push_back({a.offset - at, a.object});
  anchors_.erase(std::remove_if(anchors_.begin(), anchors_.end(),
                                [at](const ObjectAnchor& a) { return a.offset >= at; }),
                 anchors_.end());
  // Only the size shrinks, as the tail still reads the block. It has to come after cutRunAt, which
  // needs the full length, and before normalizeRuns, which needs the new one.
  size_ = uint32_t(at) << shift_;
  // Each half is narrowed by itself, as the wide characters may all lie in the other.
  narrow();
  tail.narrow();
  normalizeRuns();
  tail.normalizeRuns();
  return tail;
}

size_t Paragraph::heapBytes() const {
  size_t n = sizeof(Paragraph);
  // Bytes shared with other paragraphs count for each (an upper bound).
  if (block_) n += size_ + 1;
  // Capacity is counted rather than size, since that is what the vectors hold in memory.
  n += runs_.capacity() * sizeof(AttrRun) + anchors_.capacity() * sizeof(ObjectAnchor);
  return n;
}

}  // namespace mirel::document
