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

void insertChars(Document& doc, Position p, const std::vector<Char>& chars) {
  if (chars.empty()) return;
  auto& v = doc.paragraphs[p.paragraph].chars;
  v.insert(v.begin() + p.offset, chars.begin(), chars.end());
  const int32_t k = int32_t(chars.size());
  // Text typed at a bookmark goes after it; the cursor moves past it.
  for (auto& [name, q] : doc.bookmarks)
    if (q.paragraph == p.paragraph && q.offset > p.offset) q.offset += k;
  for (Position* q : {&doc.anchor, &doc.cursor})
    if (q->paragraph == p.paragraph && q->offset >= p.offset) q->offset += k;
}

void eraseWithin(Document& doc, int32_t paragraph, int32_t from, int32_t to) {
  if (from >= to) return;
  auto& v = doc.paragraphs[paragraph].chars;
  v.erase(v.begin() + from, v.begin() + to);
  movePositions(doc, [&](Position q) {
    if (q.paragraph == paragraph && q.offset > from)
      q.offset = std::max(from, q.offset - (to - from));
    return q;
  });
}

// Joins paragraph i + 1 onto paragraph i.
void joinNext(Document& doc, int32_t i) {
  Paragraph& a = doc.paragraphs[i];
  const int32_t length = a.length();
  auto& b = doc.paragraphs[i + 1].chars;
  a.chars.insert(a.chars.end(), b.begin(), b.end());
  doc.paragraphs.erase(doc.paragraphs.begin() + i + 1);
  movePositions(doc, [&](Position q) {
    if (q.paragraph == i + 1) return Position{i, length + q.offset};
    if (q.paragraph > i + 1) --q.paragraph;
    return q;
  });
}

void insertParagraph(Document& doc, int32_t index, Paragraph paragraph) {
  doc.paragraphs.insert(doc.paragraphs.begin() + index, std::move(paragraph));
  movePositions(doc, [&](Position q) {
    if (q.paragraph >= index) ++q.paragraph;
    return q;
  });
}

// The range inside one container: paragraphs between are emptied and the
// ends joined.
void eraseInContainer(Document& doc, Range r) {
  for (int32_t i = r.end.paragraph; i >= r.start.paragraph; --i) {
    int32_t from = i == r.start.paragraph ? r.start.offset : 0;
    int32_t to = i == r.end.paragraph ? r.end.offset : doc.paragraphs[i].length();
    eraseWithin(doc, i, from, to);
  }
  for (int32_t i = r.start.paragraph; i < r.end.paragraph; ++i) joinNext(doc, r.start.paragraph);
}

}  // namespace

int32_t containerEnd(const Document& doc, int32_t first, int32_t last) {
  int32_t i = first;
  while (i < last && doc.paragraphs[i + 1].cell == doc.paragraphs[first].cell) ++i;
  return i;
}

Position splitParagraph(Document& doc, Position p) {
  Paragraph& para = doc.paragraphs[p.paragraph];
  Paragraph tail;
  tail.attrs = para.attrs;
  tail.attrs.pageBreakBefore = false;
  tail.attrs.pageStyle.clear();
  tail.cell = para.cell;
  tail.chars.assign(para.chars.begin() + p.offset, para.chars.end());
  para.chars.resize(p.offset);
  doc.paragraphs.insert(doc.paragraphs.begin() + p.paragraph + 1, std::move(tail));
  movePositions(doc, [&](Position q) {
    if (q.paragraph == p.paragraph && q.offset >= p.offset)
      return Position{p.paragraph + 1, q.offset - p.offset};
    if (q.paragraph > p.paragraph) ++q.paragraph;
    return q;
  });
  return {p.paragraph + 1, 0};
}

Position insertText(Document& doc, Position p, std::u32string_view text, uint16_t attrs) {
  std::vector<Char> pending;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      insertChars(doc, p, pending);
      p.offset += int32_t(pending.size());
      pending.clear();
      p = splitParagraph(doc, p);
      continue;
    }
    pending.push_back({c, attrs, -1});
  }
  insertChars(doc, p, pending);
  p.offset += int32_t(pending.size());
  return p;
}

Position insertObject(Document& doc, Position p, int32_t object, uint16_t attrs) {
  insertChars(doc, p, {{OBJECT_MARK, attrs, object}});
  return {p.paragraph, p.offset + 1};
}

void eraseRange(Document& doc, Range range) {
  if (range.empty()) return;
  // Container by container, from the last, so earlier indices stay valid.
  std::vector<Range> parts;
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

uint16_t attrsForTyping(Document& doc, Position p) {
  if (doc.hasTypingAttrs) return doc.intern(doc.typingAttrs);
  const Paragraph& para = doc.paragraphs[p.paragraph];
  if (p.offset > 0) return para.chars[p.offset - 1].attrs;
  if (!para.chars.empty()) return para.chars[0].attrs;
  return 0;
}

void changeAttrs(Document& doc, Range range, const std::function<void(CharAttrs&)>& change) {
  for (int32_t i = range.start.paragraph; i <= range.end.paragraph; ++i) {
    auto& chars = doc.paragraphs[i].chars;
    int32_t from = i == range.start.paragraph ? range.start.offset : 0;
    int32_t to = i == range.end.paragraph ? range.end.offset : int32_t(chars.size());
    for (int32_t k = from; k < to; ++k) {
      CharAttrs a = doc.attrPool[chars[k].attrs];
      change(a);
      chars[k].attrs = doc.intern(a);
    }
  }
}

std::string plainText(const Document& doc, Range range) {
  std::string out;
  for (int32_t i = range.start.paragraph; i <= range.end.paragraph; ++i) {
    const auto& chars = doc.paragraphs[i].chars;
    int32_t from = i == range.start.paragraph ? range.start.offset : 0;
    int32_t to = i == range.end.paragraph ? range.end.offset : int32_t(chars.size());
    for (int32_t k = from; k < to; ++k) {
      const Char& c = chars[k];
      if (c.code == LINE_BREAK) {
        out += '\n';
      } else if (c.code == OBJECT_MARK) {
        if (c.object >= 0 && doc.objects[c.object].kind == TextObject::FIELD)
          out += doc.objects[c.object].field.value;
      } else {
        appendUtf8(out, c.code);
      }
    }
    if (i < range.end.paragraph) out += "\r\n";
  }
  return out;
}

Document extractRange(const Document& doc, Range range) {
  Document out;
  out.paragraphs.clear();
  for (int32_t i = range.start.paragraph; i <= range.end.paragraph; ++i) {
    const Paragraph& src = doc.paragraphs[i];
    Paragraph para;
    para.attrs = src.attrs;
    int32_t from = i == range.start.paragraph ? range.start.offset : 0;
    int32_t to = i == range.end.paragraph ? range.end.offset : src.length();
    for (int32_t k = from; k < to; ++k) {
      Char c = src.chars[k];
      c.attrs = out.intern(doc.attrPool[c.attrs]);
      if (c.object >= 0) {
        out.objects.push_back(doc.objects[c.object]);
        c.object = int32_t(out.objects.size()) - 1;
      }
      para.chars.push_back(c);
    }
    out.paragraphs.push_back(std::move(para));
  }
  return out;
}

Position insertFragment(Document& doc, Position p, const Document& fragment) {
  // The fragment's attributes as this document's, before anything changes
  // (interning is what can fail).
  std::vector<uint16_t> pool(fragment.attrPool.size());
  for (size_t i = 0; i < pool.size(); ++i) pool[i] = doc.intern(fragment.attrPool[i]);
  // The fragment's characters as this document's.
  auto adopt = [&](const Paragraph& src) {
    std::vector<Char> chars;
    chars.reserve(src.chars.size());
    for (Char c : src.chars) {
      c.attrs = pool[c.attrs];
      if (c.object >= 0) {
        doc.objects.push_back(fragment.objects[c.object]);
        c.object = int32_t(doc.objects.size()) - 1;
      }
      chars.push_back(c);
    }
    return chars;
  };
  const auto& parts = fragment.paragraphs;
  std::vector<Char> first = adopt(parts.front());
  if (parts.size() == 1) {
    insertChars(doc, p, first);
    return {p.paragraph, p.offset + int32_t(first.size())};
  }
  Position tail = splitParagraph(doc, p);
  insertChars(doc, p, first);
  for (size_t i = 1; i + 1 < parts.size(); ++i) {
    Paragraph middle;
    middle.attrs = parts[i].attrs;
    middle.cell = doc.paragraphs[p.paragraph].cell;
    middle.chars = adopt(parts[i]);
    insertParagraph(doc, tail.paragraph, std::move(middle));
    ++tail.paragraph;
  }
  std::vector<Char> last = adopt(parts.back());
  insertChars(doc, tail, last);
  return {tail.paragraph, int32_t(last.size())};
}

}  // namespace mirel::document
