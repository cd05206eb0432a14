/*
 * Builds a Markdown table with one row for each entry of the document host's command table, in
 * that table's order. Each command name is looked up among the compiler's host commands, which
 * supply the parameter letters and result type; a command not found there still gets its row, with
 * those two cells empty.
 */
#include "host/mirel/command_table_page.h"

#include "common/datatype.h"
#include "compiler/vocabulary/host_command_table.h"
#include "host/document/commands.h"

namespace mirel::host {

namespace {

const char* kindName(document::CommandKind kind) {
  switch (kind) {
    case document::CommandKind::EDIT:
    case document::CommandKind::TEXT_EDIT:
      return "edit";
    case document::CommandKind::MOVE:
      return "move";
    case document::CommandKind::QUERY:
      return "query";
    case document::CommandKind::FILE:
      return "file";
    case document::CommandKind::HISTORY:
      return "undo";
    case document::CommandKind::NONE:
      return "none";
  }
  return "";
}

const char* resultName(int16_t type) {
  switch (type) {
    case DT_INTEGER:
      return "INTEGER";
    case DT_LONG:
      return "LONG";
    case DT_STRING:
      return "STRING";
    default:
      return "";
  }
}

// A bare | would end the Markdown cell early, so "a|b" becomes "a\|b".
std::string escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '|') out += '\\';
    out += *p;
  }
  return out;
}

}  // namespace

std::string commandTablePage() {
  std::string out =
      "| Number | Command | Parameters | Result | Kind | What it does |\n"
      "|---:|---|---|---|---|---|\n";
  for (const document::CommandRow& row : document::COMMAND_TABLE) {
    const ProcEntry* entry = FindHostCommand(row.name);
    // Null entry and empty signature both give an empty cell, not a pair of backquotes around
    // nothing.
    std::string parameters =
        entry && *entry->signature ? std::string("`") + entry->signature + "`" : "";
    out += "| " + std::to_string(row.number) + " | `" + row.name + "` | " + parameters + " | " +
           (entry ? resultName(entry->resultType) : "") + " | " + kindName(row.kind) + " | " +
           escaped(row.does) + " |\n";
  }
  return out;
}

}  // namespace mirel::host
