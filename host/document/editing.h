// The changes every editing command is made of. Each keeps the document
// well formed (no paragraph is lost between table cells, every cell keeps a
// paragraph) and moves bookmarks, anchor and cursor with the text they
// stand in.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "host/document/document.h"

namespace mirel::document {

// Paragraph i, to be changed: the step being recorded keeps it as it was.
// Every change to a paragraph goes through this (or the functions below).
Paragraph& editParagraph(Document& doc, int32_t i);

// The paragraph sequence a position is in: a table cell, or the body.
inline const CellRef& containerOf(const Document& doc, Position p) {
  return doc.paragraphs[p.paragraph].cell;
}

// Inserts `text` at p with the attributes `attrs` (a pool index); "\r\n",
// "\r" and "\n" start new paragraphs. Returns the position after it.
Position insertText(Document& doc, Position p, std::u32string_view text, uint16_t attrs);
// Inserts one character that stands for doc.objects[object].
Position insertObject(Document& doc, Position p, int32_t object, uint16_t attrs);
// Splits the paragraph at p; the new one takes its attributes and cell.
Position splitParagraph(Document& doc, Position p);
// Removes the range's text. Paragraphs join only inside one table cell (or
// the body): a range across cells empties what it covers of each.
void eraseRange(Document& doc, Range range);

// The attributes text typed at p gets: those set for typing, else those of
// the character before p (of the one after at a paragraph's start).
uint16_t attrsForTyping(Document& doc, Position p);

// Changes the character attributes of every character in the range.
void changeAttrs(Document& doc, Range range, const std::function<void(CharAttrs&)>& change);

// The range's text as UTF-8: paragraphs end with "\r\n", a line break is
// "\n", a field reads as its value, a footnote as nothing.
std::string plainText(const Document& doc, Range range);

// The range as a document of its own (tables become body paragraphs), and
// that fragment put back at p. Returns the position after it.
Document extractRange(const Document& doc, Range range);
Position insertFragment(Document& doc, Position p, const Document& fragment);

// The paragraphs [first, last] whose container is the one of `first`
// reaching no further than `last`.
int32_t containerEnd(const Document& doc, int32_t first, int32_t last);

}  // namespace mirel::document
