/*
 * Reads the arguments of a command call and applies them to the cursor, the selection and the
 * attributes, leaving changes of the text to the editing functions. An attribute change goes one
 * of two ways: a selection has its characters changed, while without one the new attributes wait
 * in typingAttrs, which attrsForTyping prefers for the text inserted next.
 */
#include "host/document/command_support.h"

#include "common/error_codes.h"
#include "host/document/editing.h"
#include "host/document/text.h"

namespace mirel::document {

int32_t CommandCall::number(size_t i, int32_t otherwise) const {
  if (!has(i) || args[i].kind != CommandArg::NUMBER) return otherwise;
  double v = args[i].number;
  // Limited before the cast, because converting a double outside the range of int32_t is
  // undefined: 3e9 gives 2147483647, while -2.9 is merely cut to -2.
  return v < -2147483648.0 ? INT32_MIN : v > 2147483647.0 ? INT32_MAX : int32_t(v);
}

double CommandCall::real(size_t i, double otherwise) const {
  return has(i) && args[i].kind == CommandArg::NUMBER ? args[i].number : otherwise;
}

std::string CommandCall::text(size_t i, const std::string& otherwise) const {
  return has(i) && args[i].kind == CommandArg::STRING ? args[i].text : otherwise;
}

void moveTo(CommandCall& call, Position p, bool select) {
  call.doc.cursor = call.doc.clamp(p);
  if (!select) call.doc.anchor = call.doc.cursor;
}

bool switchArg(const CommandCall& call, size_t i, bool current, bool& out) {
  // An argument that is not a number falls back to toggling as well.
  int32_t v = call.number(i, SWITCH_TOGGLE);
  if (v == SWITCH_TOGGLE) return out = !current, true;
  if (v == SWITCH_OFF || v == SWITCH_ON) return out = v == SWITCH_ON, true;
  return false;
}

CharAttrs currentCharAttrs(CommandCall& call) {
  Document& doc = call.doc;
  if (doc.hasSelection()) {
    Position s = doc.selection().start;
    // A selection can start at the end of its paragraph, where no character stands; the attributes
    // for typing at the cursor answer then.
    if (s.offset < doc.paragraphs[s.paragraph].length()) return doc.attrsAt(s);
  }
  return doc.attrPool[attrsForTyping(doc, doc.cursor)];
}

void changeCharAttrs(CommandCall& call, const std::function<void(CharAttrs&)>& change) {
  Document& doc = call.doc;
  if (doc.hasSelection()) {
    changeAttrs(doc, doc.selection(), change);
    return;
  }
  // Starts from what typing would use now, so two switches in a row with nothing selected both
  // take effect.
  CharAttrs typing = doc.attrPool[attrsForTyping(doc, doc.cursor)];
  change(typing);
  doc.typingAttrs = typing;
  doc.hasTypingAttrs = true;
}

int switchCharFlag(CommandCall& call, bool CharAttrs::*flag) {
  bool on;
  // The state is tested once, before the change, so a mixed selection ends up uniform instead of
  // each character flipping.
  if (!switchArg(call, 0, currentCharAttrs(call).*flag, on)) return ERR_ILLEGAL_CALL;
  changeCharAttrs(call, [&](CharAttrs& a) { a.*flag = on; });
  return 0;
}

void changeParaAttrs(CommandCall& call, const std::function<void(ParaAttrs&)>& change) {
  Range r = call.doc.selection();
  for (int32_t p = r.start.paragraph; p <= r.end.paragraph; ++p)
    change(editParagraph(call.doc, p).editAttrs());
}

void replaceSelection(CommandCall& call, std::u32string_view text) {
  Document& doc = call.doc;
  Range r = doc.selection();
  // The attributes are picked before the erase, while the first replaced character can still be
  // read; it lends its own unless typing attributes are set.
  uint16_t attrs = attrsForTyping(doc, r.start);
  if (!r.empty() && !doc.hasTypingAttrs &&
      r.start.offset < doc.paragraphs[r.start.paragraph].length())
    attrs = doc.paragraphs[r.start.paragraph].charAttrs(r.start.offset);
  eraseRange(doc, r);
  Position end = insertText(doc, r.start, text, attrs);
  doc.anchor = doc.cursor = end;
}

void deleteRange(CommandCall& call, Range range) {
  eraseRange(call.doc, range);
  call.doc.anchor = call.doc.cursor = call.doc.clamp(range.start);
}

std::vector<Line> linesOf(CommandCall& call) {
  return layoutLines(call.doc, call.host.settings().layout);
}

}  // namespace mirel::document
