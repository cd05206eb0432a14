// Queries: the selection's text, where the cursor is, the last error.
#include <filesystem>

#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/editing.h"
#include "host/document/navigation.h"

namespace mirel::document::cmd {

namespace {

int answer(CommandCall& call, bool yes) {
  call.result.number = yes ? 1 : 0;  // TRUE is 1
  return 0;
}

}  // namespace

int getSelectedText(CommandCall& call) {
  call.result.text = plainText(call.doc, call.doc.selection());
  return 0;
}

int isStartOfParagraph(CommandCall& call) { return answer(call, call.doc.cursor.offset == 0); }
int isEndOfParagraph(CommandCall& call) {
  return answer(call,
                call.doc.cursor.offset == call.doc.paragraphs[call.doc.cursor.paragraph].length());
}
int isStartOfDoc(CommandCall& call) { return answer(call, call.doc.cursor == call.doc.start()); }
int isEndOfDoc(CommandCall& call) { return answer(call, call.doc.cursor == call.doc.end()); }
int isStartOfWordCmd(CommandCall& call) {
  return answer(call, isStartOfWord(call.doc, call.doc.cursor));
}
int isEndOfWordCmd(CommandCall& call) {
  return answer(call, isEndOfWord(call.doc, call.doc.cursor));
}

// The cursor's column in its line, counted from 0.
int getCursorXPos(CommandCall& call) {
  std::vector<Line> lines = linesOf(call);
  call.result.number = call.doc.cursor.offset - lines[lineOf(lines, call.doc.cursor)].start;
  return 0;
}

int getErrorCode(CommandCall& call) {
  call.result.number = call.host.lastError;
  return 0;
}

// GETPATHTODOCDIR (name): the folder of the open document with that file
// name, or of the current one when the name is empty; the working folder
// for an untitled document.
int getPathToDocDir(CommandCall& call) {
  std::string name = call.text(0), path = call.doc.path;
  if (!name.empty()) {
    path.clear();
    for (const auto& open : call.host.documents())
      if (std::filesystem::path(open->doc.path).filename() == name) path = open->doc.path;
    if (path.empty()) return 5;
  }
  std::error_code error;
  std::filesystem::path folder = path.empty()
                                     ? std::filesystem::current_path(error)
                                     : std::filesystem::absolute(path, error).parent_path();
  call.result.text = folder.string();
  return 0;
}

}  // namespace mirel::document::cmd
