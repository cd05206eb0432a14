// Bookmarks, fields, user fields, footnotes and document info.
#include "common/error_codes.h"
#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/editing.h"
#include "host/document/fields.h"

namespace mirel::document::cmd {

namespace {

int insertObjectAtCursor(CommandCall& call, TextObject object) {
  Document& doc = call.doc;
  Range r = doc.selection();
  uint16_t attrs = attrsForTyping(doc, r.start);
  eraseRange(doc, r);
  doc.objects.push_back(std::move(object));
  Position end = insertObject(doc, r.start, int32_t(doc.objects.size()) - 1, attrs);
  doc.anchor = doc.cursor = end;
  return 0;
}

}  // namespace

// INSERTBOOKMARK (name): at the cursor; a name in use moves that bookmark.
int insertBookmark(CommandCall& call) {
  if (!call.has(0)) return 0;
  std::string name = call.text(0);
  if (name.empty()) return ERR_ILLEGAL_CALL;
  call.doc.bookmarks[name] = call.doc.cursor;
  return 0;
}

int deleteBookmark(CommandCall& call) {
  return call.doc.bookmarks.erase(call.text(0)) ? 0 : ERR_ILLEGAL_CALL;
}

// INSERTFIELD (type, format, name, content, fixed): a TYP_... field at the
// cursor, its value computed at once.
int insertField(CommandCall& call) {
  if (!call.has(0)) return 0;
  int32_t type = call.number(0);
  if (type < 0 || type >= FIELD_TYPE_COUNT) return ERR_ILLEGAL_CALL;
  TextObject o;
  o.kind = TextObject::FIELD;
  o.field.type = int8_t(type);
  o.field.format = int16_t(call.number(1));
  o.field.name = call.text(2);
  o.field.content = call.text(3);
  if ((type == FIELD_USER || type == FIELD_SET || type == FIELD_GET) && o.field.name.empty())
    return ERR_ILLEGAL_CALL;
  insertObjectAtCursor(call, std::move(o));
  updateFields(call.doc, call.host.settings().layout, call.host.settings().clock());
  // Fixed from now on: later updates leave its value.
  Position p = call.doc.cursor;
  call.doc.objects[size_t(call.doc.paragraphs[p.paragraph].objectAt(p.offset - 1))].field.fixed =
      call.number(4) != 0;
  return 0;
}

int updateFieldsCmd(CommandCall& call) {
  updateFields(call.doc, call.host.settings().layout, call.host.settings().clock());
  return 0;
}

int newUserField(CommandCall& call) {
  std::string name = call.text(0);
  if (name.empty()) return ERR_ILLEGAL_CALL;
  if (call.doc.findUserField(name)) return ERR_FILE_EXISTS;
  call.doc.userFields.push_back({name, ""});
  return 0;
}

// SETUSERFIELDVALUE (name, value): makes the field when it is new, and
// updates the fields that show it.
int setUserFieldValue(CommandCall& call) {
  std::string name = call.text(0);
  if (name.empty()) return ERR_ILLEGAL_CALL;
  UserField* f = call.doc.findUserField(name);
  if (!f) call.doc.userFields.push_back({name, ""}), f = &call.doc.userFields.back();
  f->value = call.text(1);
  updateFields(call.doc, call.host.settings().layout, call.host.settings().clock());
  return 0;
}

int getUserFieldValue(CommandCall& call) {
  UserField* f = call.doc.findUserField(call.text(0));
  if (!f) return ERR_ILLEGAL_CALL;
  call.result.text = f->value;
  return 0;
}

int getUserFieldCount(CommandCall& call) {
  call.result.number = int32_t(call.doc.userFields.size());
  return 0;
}

int getUserFieldAt(CommandCall& call) {
  int32_t i = call.number(0);
  if (i < 1 || i > int32_t(call.doc.userFields.size())) return ERR_BAD_INDEX;
  call.result.text = call.doc.userFields[i - 1].name;
  return 0;
}

int insertFootnote(CommandCall& call) {
  TextObject o;
  o.kind = TextObject::FOOTNOTE;
  o.footnote = call.text(0);
  return insertObjectAtCursor(call, std::move(o));
}

// SETDOCINFO (item, text): 1 title, 2 subject, 3 author, 4 keywords,
// 5 comment.
int setDocInfo(CommandCall& call) {
  if (!call.has(0)) return 0;  // the dialog
  int32_t item = call.number(0);
  if (item < INFO_TITLE || item > INFO_COUNT) return ERR_ILLEGAL_CALL;
  call.doc.info[item] = call.text(1);
  return 0;
}

int getDocInfo(CommandCall& call) {
  int32_t item = call.number(0);
  if (item < INFO_TITLE || item > INFO_COUNT) return ERR_ILLEGAL_CALL;
  call.result.text = call.doc.info[item];
  return 0;
}

}  // namespace mirel::document::cmd
