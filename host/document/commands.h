// The table of host commands: one row per command of the vocabulary, with
// its number, name, what kind of command it is, what it does and the
// function that does it. The kind decides how the host runs it: an edit is
// one undoable step and is undone at once when it fails; a movement puts
// the cursor back when it fails; "none" is a command that needs a screen
// or a person and is accepted with no effect.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/visibility.h"
#include "host/document/host.h"

namespace mirel::document {

// TEXT_EDIT is an edit that changes the document only through the editing
// primitives (text, character and paragraph attributes, bookmarks, objects
// added): its undo step keeps just what they changed. EDIT keeps the whole
// state.
enum class CommandKind : uint8_t { EDIT, MOVE, QUERY, FILE, HISTORY, NONE, TEXT_EDIT };

// One call of a command: the host, the current document, the arguments and
// the result to fill in.
struct CommandCall {
  DocumentHost& host;
  Document& doc;
  const std::vector<CommandArg>& args;
  CommandResult& result;

  bool has(size_t i) const { return i < args.size() && args[i].kind != CommandArg::OMITTED; }
  int32_t number(size_t i, int32_t otherwise = 0) const;
  double real(size_t i, double otherwise = 0) const;
  std::string text(size_t i, const std::string& otherwise = {}) const;
  // The select argument of a movement, or extended mode.
  bool selecting(size_t i) const { return doc.extendedMode || (has(i) && number(i) != 0); }
};

using CommandFunction = int (*)(CommandCall&);

struct CommandRow {
  uint16_t number;
  const char* name;
  CommandKind kind;
  CommandFunction run;  // returns 0 or an error code
  const char* does;
};

// One row for each of the vocabulary's commands.
constexpr size_t COMMAND_TABLE_SIZE = 313;
extern MIREL_EXPORT const CommandRow COMMAND_TABLE[COMMAND_TABLE_SIZE];

// The row of a command number; null when there is none. 1138 and 1959
// have two names and one row each; the first serves the number.
MIREL_EXPORT const CommandRow* findCommand(int number);

}  // namespace mirel::document
