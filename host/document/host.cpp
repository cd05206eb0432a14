/*
 * Keeps the open documents and runs numbered commands on the current one. call() passes a command
 * to run(), turns running out of memory into an error code and keeps lastError. run() treats the
 * command by its kind: edits leave an undo step or are rolled back, and moves put the cursor back
 * on failure. At least one document stays open, as closing the last one makes a new one, and
 * current_ is kept an index into documents_.
 */
#include "host/document/host.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "common/error_codes.h"
#include "host/document/commands.h"
#include "host/document/text.h"
#include "host/formats/format.h"

namespace mirel::document {

namespace {
// call() compares against this, so it must match the number in the command table; otherwise asking
// for the error would overwrite it.
constexpr int GETERRORCODE = 2026;
}  // namespace

// newDocument reads the undo limit from settings_, so the settings have to be in place before it
// runs.
DocumentHost::DocumentHost(HostSettings settings) : settings_(std::move(settings)) {
  newDocument();
}

void DocumentHost::newDocument() {
  auto open = std::make_unique<OpenDocument>(settings_.undoLimit);
  open->doc.title = "Untitled " + std::to_string(++untitledCount_);
  open->blank = true;
  documents_.push_back(std::move(open));
  current_ = documents_.size() - 1;
}

// The one open document gives way only while untouched: still blank, not modified and with no undo
// steps. Otherwise the new document is added after the others. Either way it becomes the current
// one.
void DocumentHost::place(Document doc, bool inPlaceOfUntitled) {
  bool replace = inPlaceOfUntitled && documents_.size() == 1 && documents_[0]->blank &&
                 !documents_[0]->doc.modified && documents_[0]->history.undoSteps() == 0;
  auto open = std::make_unique<OpenDocument>(settings_.undoLimit);
  open->doc = std::move(doc);
  if (replace) {
    // The untitled document goes, and with it its number, unless the new
    // one is untitled too and takes its name.
    if (open->doc.title.empty())
      open->doc.title = documents_[0]->doc.title;
    else
      --untitledCount_;
    documents_[0] = std::move(open);
    current_ = 0;
    return;
  }
  bool untitled = open->doc.title.empty();
  if (untitled) open->doc.title = "Untitled " + std::to_string(untitledCount_ + 1);
  documents_.push_back(std::move(open));
  untitledCount_ += untitled;  // counted once the document is in
  current_ = documents_.size() - 1;
}

int DocumentHost::openDocument(const std::string& path) {
  Document doc;
  if (int error = formats::readDocument(path, doc)) return error;
  place(std::move(doc), false);
  return 0;
}

int DocumentHost::openInPlaceOfUntitled(const std::string& path) {
  Document doc;
  if (int error = formats::readDocument(path, doc)) return error;
  place(std::move(doc), true);
  return 0;
}

int DocumentHost::openBytesInPlaceOfUntitled(std::string_view bytes, const std::string& formatName,
                                             const std::string& title) {
  Document doc;
  formats::FormatNotes notes;
  int error = formats::readDocumentBytes(formatName, bytes, doc, notes);
  for (const std::string& w : notes.warnings)
    std::fprintf(stderr, "mirel: %s: warning: %s\n", formatName.c_str(), w.c_str());
  if (error) {
    if (!notes.error.empty())
      std::fprintf(stderr, "mirel: %s: %s\n", formatName.c_str(), notes.error.c_str());
    return error;
  }
  // The bytes have no file behind them: with an empty path, saveDocument refuses until
  // saveDocumentAs sets one. If the title is empty too, place() gives an untitled name.
  doc.path.clear();
  doc.title = title;
  doc.modified = false;
  place(std::move(doc), true);
  return 0;
}

bool DocumentHost::select(size_t index) {
  if (index >= documents_.size()) return false;
  current_ = index;
  return true;
}

// Destroys the document, so a reference to it, such as a command's call.doc, must not be used
// afterwards. Unsaved changes are not checked here; closeFile does that first.
void DocumentHost::closeCurrent() {
  documents_.erase(documents_.begin() + current_);
  if (documents_.empty()) {
    newDocument();
    return;
  }
  // Erasing moves the later documents down, so the same index now means the next one. It changes
  // only when the last was closed: of three, closing index 2 selects index 1.
  if (current_ >= documents_.size()) current_ = documents_.size() - 1;
}

int DocumentHost::saveDocument(OpenDocument& open) {
  Document& doc = open.doc;
  if (doc.path.empty()) return ERR_ILLEGAL_CALL;
  int error = formats::writeDocument(doc, doc.path);
  if (!error) doc.modified = false;
  return error;
}

int DocumentHost::saveDocumentAs(OpenDocument& open, const std::string& path) {
  Document& doc = open.doc;
  int error = formats::writeDocument(doc, path);
  if (error) return error;
  doc.path = path;
  doc.title = std::filesystem::path(path).filename().string();
  doc.modified = false;
  return 0;
}

int DocumentHost::saveChanged() {
  int first = 0;
  for (auto& open : documents_) {
    // A document that has no path yet is passed over without an error. A failed save does not stop
    // the rest, and the first error is the one returned.
    if (!open->doc.modified || open->doc.path.empty()) continue;
    int error = saveDocument(*open);
    if (error && !first) first = error;
  }
  return first;
}

void DocumentHost::finishEdit(OpenDocument& open, int command,
                              const std::vector<CommandArg>& arguments) {
  open.doc.modified = true;
  lastEditCommand = command;
  if (&arguments != &lastEditArguments) lastEditArguments = arguments;
}

CommandResult DocumentHost::run(int command, const std::vector<CommandArg>& arguments) {
  CommandResult result;
  const CommandRow* row = findCommand(command);
  if (!row) {
    result.error = ERR_UNKNOWN_LINK;
    return result;
  }
  if (row->kind == CommandKind::NONE) return result;
  OpenDocument& open = currentOpen();
  Document& doc = open.doc;
  CommandCall call{*this, doc, arguments, result};
  switch (row->kind) {
    case CommandKind::EDIT: {
      // One undoable step keeping the whole state; a failure puts it back.
      Document before = doc;
      try {
        result.error = int16_t(row->run(call));
      } catch (...) {
        doc = std::move(before);
        throw;
      }
      if (result.error) {
        doc = std::move(before);
        break;
      }
      finishEdit(open, command, arguments);
      open.history.record(std::move(before));
      break;
    }
    case CommandKind::TEXT_EDIT: {
      // One undoable step keeping what the editing primitives change.
      EditStep step(doc);
      doc.changes.attach(&step.paragraphs());
      try {
        result.error = int16_t(row->run(call));
      } catch (...) {
        doc.changes.attach(nullptr);
        step.swapInto(doc);
        throw;
      }
      // Detached before the step is swapped back or moved into the history, since the change log
      // points into it.
      doc.changes.attach(nullptr);
      if (result.error) {
        step.swapInto(doc);
        break;
      }
      finishEdit(open, command, arguments);
      open.history.record(std::move(step));
      break;
    }
    case CommandKind::MOVE: {
      Position anchor = doc.anchor, cursor = doc.cursor;
      result.error = int16_t(row->run(call));
      if (result.error) doc.anchor = anchor, doc.cursor = cursor;
      // Typing attributes belong to the place where they were set, so they go once the cursor has
      // really moved; a change of the anchor alone keeps them.
      if (doc.cursor != cursor) doc.hasTypingAttrs = false;
      break;
    }
    // The other kinds get no undo step and no rollback. Such a command may close the current
    // document, so `doc` is not touched after it has run.
    default:
      result.error = int16_t(row->run(call));
  }
  return result;
}

CommandResult DocumentHost::call(int command, const std::vector<CommandArg>& arguments) {
  CommandResult result;
  try {
    result = run(command, arguments);
  } catch (const std::bad_alloc&) {
    // An editing command's state was put back on the way out.
    result = {};
    result.error = ERR_OUT_OF_MEMORY;
  } catch (const AttributePoolFull&) {
    // Too many combinations of character attributes: as memory running out.
    result = {};
    result.error = ERR_OUT_OF_MEMORY;
  }
  // GETERRORCODE reports the last command that failed or gave a status; a
  // query of it leaves it.
  const CommandRow* row = findCommand(command);
  // A file command can return no error and still not have done its work: closeFile on a modified
  // document gives number 0 and leaves ERR_ILLEGAL_CALL in lastError. Storing result.error, which
  // is 0, would lose that reason.
  bool statusKept = row && row->kind == CommandKind::FILE && !result.error;  // status() set it
  if (command != GETERRORCODE && !statusKept) lastError = result.error;
  if (result.error) result.number = 0, result.text.clear();
  return result;
}

CommandResult DocumentHost::callWindows1252(int command, std::vector<CommandArg> arguments) {
  // `arguments` is a copy here, so the conversion in place does not reach the caller's own.
  return callWindows1252InPlace(command, arguments);
}

CommandResult DocumentHost::callWindows1252InPlace(int command,
                                                   std::vector<CommandArg>& arguments) {
  // ASCII text is the same in both encodings and needs no conversion. The vector is left in UTF-8,
  // the form finishEdit keeps and repeat() later hands straight to call().
  for (CommandArg& a : arguments)
    if (a.kind == CommandArg::STRING && !isAscii(a.text)) a.text = utf8FromWindows1252(a.text);
  CommandResult result = call(command, arguments);
  if (!isAscii(result.text)) result.text = windows1252FromUtf8(result.text);
  return result;
}

}  // namespace mirel::document
