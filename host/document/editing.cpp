/*
 * Changes the paragraphs of a document and keeps three things in step with them: the undo record
 * in doc.changes, the bookmarks, and the anchor and cursor. Small helpers each make one change and
 * then remap the positions; the public functions combine them, splitting at line ends, joining
 * after an erase and working cell by cell. Character attributes and objects are indices into their
 * own document's pools, so moving text between documents renumbers both.
 */
#include "host/document/editing.h"

#include <algorithm>

#include "host/document/text.h"

namespace mirel::document {

namespace {

// Applies `map` to every position the document keeps.
template <typename F>
void movePositions(Document& doc, F map) {
  for (auto& [name, p] : doc.bookmarks) p = map(p);
  doc.anchor = map(doc.anchor);
  doc.cursor = map(doc.cursor);
}

// Text of one paragraph inserted at p; bookmarks after p and the view at
// or after it move with the text.
void shiftAfterInsert(Document& doc, Position p, int32_t k) {
  // Text typed at a bookmark goes after it; the cursor moves past it.
  for (auto& [name, q] : doc.bookmarks)
    if (q.paragraph == p.paragraph && q.offset > p.offset) q.offset += k;
  // The test is >= here and > for bookmarks: three characters inserted at offset 5 take a cursor
  // at 5 to 8 and leave a bookmark at 5.
  for (Position* q : {&doc.anchor, &doc.cursor})
    if (q->paragraph == p.paragraph && q->offset >= p.offset) q->offset += k;
}

void insertCodes(Document& doc, Position p, std::u32string_view text, uint16_t attrs) {
  // Returning before editParagraph keeps an untouched paragraph out of the undo record.
  if (text.empty()) return;
  editParagraph(doc, p.paragraph).insert(p.offset, text, attrs);
  shiftAfterInsert(doc, p, int32_t(text.size()));
}

// The attribute and object indices in source must already be those of doc; insertFragment converts
// them first.
void insertSliceAt(Document& doc, Position p, const Paragraph& source) {
  if (source.empty()) return;
  editParagraph(doc, p.paragraph).insertSlice(p.offset, source, 0, source.length());
  shiftAfterInsert(doc, p, source.length());
}

void eraseWithin(Document& doc, int32_t paragraph, int32_t from, int32_t to) {
  if (from >= to) return;
  editParagraph(doc, paragraph).erase(from, to);
  // Positions inside the erased part fall to its start, later ones move back: erasing 2 to 5 takes
  // offset 4 to 2 and offset 7 to 4.
  movePositions(doc, [&](Position q) {
    if (q.paragraph == paragraph && q.offset > from)
      q.offset = std::max(from, q.offset - (to - from));
    return q;
  });
}

// Joins paragraph i + 1 onto paragraph i.
void joinNext(Document& doc, int32_t i) {
  // Both paragraphs are recorded before either changes. The caller must know that they share a
  // container, as nothing here checks it.
  if (ParagraphChanges* c = doc.changes.get()) c->touch(doc.paragraphs, i, i + 2);
  Paragraph& a = doc.paragraphs[i];
  // Taken before the append, since positions of the second paragraph move on by the old length:
  // with length 4, offset 3 becomes 7.
  const int32_t length = a.length();
  const Paragraph& b = doc.paragraphs[i + 1];
  a.insertSlice(length, b, 0, b.length());
  doc.paragraphs.erase(doc.paragraphs.begin() + i + 1);
  if (ParagraphChanges* c = doc.changes.get()) c->removed();
  movePositions(doc, [&](Position q) {
    if (q.paragraph == i + 1) return Position{i, length + q.offset};
    if (q.paragraph > i + 1) --q.paragraph;
    return q;
  });
}

void insertParagraph(Document& doc, int32_t index, Paragraph paragraph) {
  doc.paragraphs.insert(doc.paragraphs.begin() + index, std::move(paragraph));
  if (ParagraphChanges* c = doc.changes.get()) c->inserted(doc.paragraphs, index);
  // A position in the paragraph that stood at index follows it down, so none ends up in the new
  // one.
  movePositions(doc, [&](Position q) {
    if (q.paragraph >= index) ++q.paragraph;
    return q;
  });
}

// The range inside one container: paragraphs between are emptied and the
// ends joined.
void eraseInContainer(Document& doc, Range r) {
  // The number of paragraphs stays the same in this loop, so the indices in r hold throughout. The
  // joins come after it.
  for (int32_t i = r.end.paragraph; i >= r.start.paragraph; --i) {
    int32_t from = i == r.start.paragraph ? r.start.offset : 0;
    int32_t to = i == r.end.paragraph ? r.end.offset : doc.paragraphs[i].length();
    eraseWithin(doc, i, from, to);
  }
  // Each join pulls the next paragraph up, so the index stays at the start: paragraphs 3 to 5 take
  // two joins, both at 3.
  for (int32_t i = r.start.paragraph; i < r.end.paragraph; ++i) joinNext(doc, r.start.paragraph);
}

}  // namespace

// The reference lasts only until a paragraph is inserted into or removed from doc.paragraphs.
Paragraph& editParagraph(Document& doc, int32_t i) {
  if (ParagraphChanges* c = doc.changes.get()) c->touch(doc.paragraphs, i, i + 1);
  return doc.paragraphs[i];
}

int32_t containerEnd(const Document& doc, int32_t first, int32_t last) {
  int32_t i = first;
  while (i < last && doc.paragraphs[i + 1].cell == doc.paragraphs[first].cell) ++i;
  return i;
}

Position splitParagraph(Document& doc, Position p) {
  Paragraph& para = editParagraph(doc, p.paragraph);
  Paragraph tail = para.splitOff(p.offset);
  ParaAttrs attrs = para.attrs();
  // The page break and page style stay with the first half; copied to the tail, they would start
  // another page at the split.
  attrs.pageBreakBefore = false;
  attrs.pageStyle.clear();
  tail.setAttrs(attrs);
  // The insert may move the whole vector, so para must not be used from here on.
  doc.paragraphs.insert(doc.paragraphs.begin() + p.paragraph + 1, std::move(tail));
  if (ParagraphChanges* c = doc.changes.get()) c->inserted(doc.paragraphs, p.paragraph + 1);
  movePositions(doc, [&](Position q) {
    // A position exactly at the split goes to the new paragraph, bookmarks included. Splitting at
    // 4 takes offset 6 to offset 2 of the next paragraph.
    if (q.paragraph == p.paragraph && q.offset >= p.offset)
      return Position{p.paragraph + 1, q.offset - p.offset};
    if (q.paragraph > p.paragraph) ++q.paragraph;
    return q;
  });
  return {p.paragraph + 1, 0};
}

Position insertText(Document& doc, Position p, std::u32string_view text, uint16_t attrs) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c != '\r' && c != '\n') continue;
    insertCodes(doc, p, text.substr(from, i - from), attrs);
    p.offset += int32_t(i - from);
    // Skips the second half of "\r\n" so that the pair splits once. For "ab\r\ncd", "ab" goes in,
    // from becomes 4, and "cd" follows after the loop in the new paragraph.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    from = i + 1;
    p = splitParagraph(doc, p);
  }
  insertCodes(doc, p, text.substr(from), attrs);
  p.offset += int32_t(text.size() - from);
  return p;
}

// Places only the mark; the object itself has to be in doc.objects for plainText and extractRange
// to find it.
Position insertObject(Document& doc, Position p, int32_t object, uint16_t attrs) {
  editParagraph(doc, p.paragraph).insertObject(p.offset, object, attrs);
  shiftAfterInsert(doc, p, 1);
  return {p.paragraph, p.offset + 1};
}

void eraseRange(Document& doc, Range range) {
  if (range.empty()) return;
  // Container by container, from the last, so earlier indices stay valid.
  std::vector<Range> parts;
  // The parts are worked out before anything is erased, because joins remove paragraphs. A range
  // from paragraph 2 in one cell to 5 in the next, with the cells meeting after 3, gives the parts
  // 2-3 and 4-5. Each part keeps its first paragraph, so no cell is left without one.
  for (int32_t i = range.start.paragraph; i <= range.end.paragraph;) {
    int32_t last = containerEnd(doc, i, range.end.paragraph);
    Position from = i == range.start.paragraph ? range.start : Position{i, 0};
    Position to =
        last == range.end.paragraph ? range.end : Position{last, doc.paragraphs[last].length()};
    parts.push_back({from, to});
    i = last + 1;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) eraseInContainer(doc, *it);
}

// Takes a changeable document because interning the typing attributes can add to the pool, and so
// can throw AttributePoolFull.
uint16_t attrsForTyping(Document& doc, Position p) {
  if (doc.hasTypingAttrs) return doc.intern(doc.typingAttrs);
  const Paragraph& para = doc.paragraphs[p.paragraph];
  if (p.offset > 0) return para.charAttrs(p.offset - 1);
  if (!para.empty()) return para.charAttrs(0);
  return 0;
}

void changeAttrs(Document& doc, Range range, const std::function<void(CharAttrs&)>& change) {
  for (int32_t i = range.start.paragraph; i <= range.end.paragraph; ++i) {
    int32_t from = i == range.start.paragraph ? range.start.offset : 0;
    int32_t to = i == range.end.paragraph ? range.end.offset : doc.paragraphs[i].length();
    if (from >= to) continue;
    // Run by run: each combination is changed and interned once.
    editParagraph(doc, i).mapAttrs(from, to, [&](uint16_t index) {
      // Works on a copy: other characters share the pool entry, and intern may move the pool as it
      // grows.
      CharAttrs a = doc.attrPool[index];
      change(a);
      return doc.intern(a);
    });
  }
}

std::string plainText(const Document& doc, Range range) {
  std::string out;
  for (int32_t i = range.start.paragraph; i <= range.end.paragraph; ++i) {
    const Paragraph& para = doc.paragraphs[i];
    int32_t from = i == range.start.paragraph ? range.start.offset : 0;
    int32_t to = i == range.end.paragraph ? range.end.offset : para.length();
    for (int32_t k = from; k < to; ++k) {
      const char32_t c = para.code(k);
      if (c == LINE_BREAK) {
        out += '\n';
      } else if (c == OBJECT_MARK) {
        int32_t object = para.objectAt(k);
        // A footnote fails this test and adds nothing to the text.
        if (object >= 0 && doc.objects[size_t(object)].kind == TextObject::FIELD)
          out += doc.objects[size_t(object)].field.value;
      } else {
        appendUtf8(out, c);
      }
    }
    if (i < range.end.paragraph) out += "\r\n";
  }
  return out;
}

Document extractRange(const Document& doc, Range range) {
  Document out;
  // A new Document already has one paragraph, which would otherwise come before the extracted
  // ones. The loop adds at least one, even for an empty range.
  out.paragraphs.clear();
  for (int32_t i = range.start.paragraph; i <= range.end.paragraph; ++i) {
    const Paragraph& src = doc.paragraphs[i];
    Paragraph para;
    para.setAttrs(src.attrs());
    int32_t from = i == range.start.paragraph ? range.start.offset : 0;
    int32_t to = i == range.end.paragraph ? range.end.offset : src.length();
    para.insertSlice(0, src, from, to);
    // An index means something only in its own pool, so each combination is interned anew in the
    // fragment's.
    para.mapAttrs(0, para.length(), [&](uint16_t a) { return out.intern(doc.attrPool[a]); });
    para.mapObjects([&](int32_t object) {
      out.objects.push_back(doc.objects[size_t(object)]);
      return int32_t(out.objects.size()) - 1;
    });
    out.paragraphs.push_back(std::move(para));
  }
  return out;
}

Position insertFragment(Document& doc, Position p, const Document& fragment) {
  // The fragment's attributes as this document's, before anything changes
  // (interning is what can fail).
  std::vector<uint16_t> pool(fragment.attrPool.size());
  // Maps each index of the fragment to one of this document. A full pool throws here, with the
  // text and objects still unchanged.
  for (size_t i = 0; i < pool.size(); ++i) pool[i] = doc.intern(fragment.attrPool[i]);
  // The fragment's characters as this document's.
  auto adopt = [&](const Paragraph& src) {
    Paragraph para = src;
    para.cell = CellRef{};
    para.mapAttrs(0, para.length(), [&](uint16_t a) { return pool[a]; });
    para.mapObjects([&](int32_t object) {
      doc.objects.push_back(fragment.objects[size_t(object)]);
      return int32_t(doc.objects.size()) - 1;
    });
    return para;
  };
  const auto& parts = fragment.paragraphs;
  Paragraph first = adopt(parts.front());
  if (parts.size() == 1) {
    insertSliceAt(doc, p, first);
    return {p.paragraph, p.offset + first.length()};
  }
  // With several paragraphs, p is split first and the fragment fills the gap: X, Y, Z put between
  // A and B gives AX, Y, ZB. After the split, p is the end of the first half.
  Position tail = splitParagraph(doc, p);
  insertSliceAt(doc, p, first);
  for (size_t i = 1; i + 1 < parts.size(); ++i) {
    Paragraph middle = adopt(parts[i]);
    // The middle paragraphs take the cell of the target, so a paste inside a table keeps that
    // cell's paragraphs together.
    middle.cell = doc.paragraphs[p.paragraph].cell;
    insertParagraph(doc, tail.paragraph, std::move(middle));
    // The second half has moved down by one, and the next middle paragraph must again go right
    // before it.
    ++tail.paragraph;
  }
  Paragraph last = adopt(parts.back());
  insertSliceAt(doc, tail, last);
  // The end lies after the last piece and before the old text that followed p, in the example
  // between Z and B.
  return {tail.paragraph, last.length()};
}

}  // namespace mirel::document
