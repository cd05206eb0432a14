// What many commands share: moving the cursor with or without selecting,
// reading SET_OFF / SET_ON / TOGGLE arguments, applying character or
// paragraph attributes to the selection (or to what is typed next), and
// replacing the selection.
#pragma once
#include <functional>

#include "host/document/commands.h"
#include "host/document/layout.h"

namespace mirel::document {

// The host constants for switches.
constexpr int SWITCH_OFF = 0, SWITCH_ON = 1, SWITCH_TOGGLE = 2;

// Moves the cursor to p; without `select` the selection collapses there.
void moveTo(CommandCall& call, Position p, bool select);

// The switch argument i applied to `current`: omitted or TOGGLE flips it.
// False (error 5) for any other number.
bool switchArg(const CommandCall& call, size_t i, bool current, bool& out);

// Changes the selection's character attributes, or with nothing selected
// those of what is typed next.
void changeCharAttrs(CommandCall& call, const std::function<void(CharAttrs&)>& change);
// The attributes the switch commands test: of the selection's first
// character, or of what is typed next.
CharAttrs currentCharAttrs(CommandCall& call);
// A switch command on one flag of the character attributes.
int switchCharFlag(CommandCall& call, bool CharAttrs::*flag);

// Changes the attributes of every paragraph the selection touches.
void changeParaAttrs(CommandCall& call, const std::function<void(ParaAttrs&)>& change);
// A command that sets one number of the paragraph attributes from
// argument 0.
template <typename T>
int setParaNumber(CommandCall& call, T ParaAttrs::*field, int32_t low, int32_t high) {
  int32_t v = call.number(0);
  if (v < low || v > high) return 5;
  changeParaAttrs(call, [&](ParaAttrs& a) { a.*field = T(v); });
  return 0;
}

// Deletes the selection (if any) and puts `text` in its place, with the
// attributes typed text gets; the cursor ends after it.
void replaceSelection(CommandCall& call, std::u32string_view text);
// Deletes the range, leaving the cursor where it began.
void deleteRange(CommandCall& call, Range range);

std::vector<Line> linesOf(CommandCall& call);
// The table the cursor is in, -1 for none.
inline int32_t currentTable(const CommandCall& call) {
  return call.doc.paragraphs[call.doc.cursor.paragraph].cell.table;
}

}  // namespace mirel::document
