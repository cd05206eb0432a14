// Files and documents, through host/formats. OPENFILE, SAVEFILE,
// SAVEFILEAS, INSERTFILE and CLOSEFILE return 1 when they did it and 0 when
// not, with the reason for GETERRORCODE; they raise no error.

#include "common/error_codes.h"
#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/editing.h"
#include "host/formats/format.h"

namespace mirel::document::cmd {

namespace {

// A status result: 1 for done, 0 with the error kept for GETERRORCODE.
int status(CommandCall& call, int error) {
  call.result.number = error ? 0 : 1;
  call.host.lastError = int16_t(error);
  return 0;
}

int insertFileAt(CommandCall& call, const std::string& path, bool atEnd) {
  Document read;
  if (int error = formats::readDocument(path, read)) return error;
  Document& doc = call.doc;
  if (atEnd) {
    doc.anchor = doc.cursor = doc.end();
    if (doc.paragraphs.back().length() > 0 || doc.paragraphs.size() > 1)
      doc.cursor = doc.anchor = splitParagraph(doc, doc.end());
  }
  // Interning the file's attributes is what can fail: done before the
  // selection goes, so a failure changes nothing.
  for (const CharAttrs& a : read.attrPool) doc.intern(a);
  Range r = doc.selection();
  eraseRange(doc, r);
  Position end = insertFragment(doc, r.start, read);
  doc.anchor = doc.cursor = end;
  doc.modified = true;
  return 0;
}

}  // namespace

// CLOSEFILE has no parameter that could say "discard": a document with
// changes not saved stays open, and the status is 0 with error 5 for
// GETERRORCODE. Saving it first (or UNDOTOLASTVERSION) lets it close.
int closeFile(CommandCall& call) {
  if (call.doc.modified) return status(call, ERR_ILLEGAL_CALL);
  call.host.closeCurrent();
  return status(call, 0);
}

int newFile(CommandCall& call) {
  Document model;
  if (call.has(0)) {
    if (int error = formats::readDocument(call.text(0), model)) return error;
  }
  call.host.newDocument();
  if (call.has(0)) {
    call.host.currentOpen().blank = false;  // it holds the model's text
    Document& doc = call.host.current();
    std::string title = doc.title;
    doc = std::move(model);
    doc.path.clear();
    doc.title = title;
  }
  return 0;
}

int openFile(CommandCall& call) {
  if (!call.has(0)) return status(call, ERR_ILLEGAL_CALL);  // the dialog
  return status(call, call.host.openDocument(call.text(0)));
}

int saveFile(CommandCall& call) {
  Document& doc = call.doc;
  if (doc.path.empty()) return status(call, ERR_ILLEGAL_CALL);
  int error = formats::writeDocument(doc, doc.path);
  if (!error) doc.modified = false;
  return status(call, error);
}

int saveFileAs(CommandCall& call) {
  if (!call.has(0)) return status(call, ERR_ILLEGAL_CALL);
  return status(call, call.host.saveDocumentAs(call.host.currentOpen(), call.text(0)));
}

int saveAll(CommandCall& call) { return call.host.saveChanged(); }

int insertFile(CommandCall& call) {
  if (!call.has(0)) return status(call, ERR_ILLEGAL_CALL);
  return status(call, insertFileAt(call, call.text(0), false));
}

// MERGEFILE (path): the file's text after the document's end.
int mergeFile(CommandCall& call) {
  if (!call.has(0)) return 0;
  return insertFileAt(call, call.text(0), true);
}

// UNDOTOLASTVERSION: the document as its file holds it.
int undoToLastVersion(CommandCall& call) {
  Document& doc = call.doc;
  if (doc.path.empty()) return 0;
  Document read;
  if (int error = formats::readDocument(doc.path, read)) return error;
  call.host.currentOpen().history.record(doc);
  doc = std::move(read);
  return 0;
}

int undo(CommandCall& call) {
  call.host.currentOpen().history.undo(call.doc);
  return 0;
}

int redo(CommandCall& call) {
  call.host.currentOpen().history.redo(call.doc);
  return 0;
}

int repeat(CommandCall& call) {
  if (!call.host.lastEditCommand) return 0;
  std::vector<CommandArg> args = call.host.lastEditArguments;
  CommandResult again = call.host.call(call.host.lastEditCommand, args);
  return again.error;
}

}  // namespace mirel::document::cmd
