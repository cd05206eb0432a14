/*
 * Gathers the tables of keywords, built-in functions, host commands and host constants into one
 * list of entries and finds an entry by its name. The list is built at the first call of
 * vocabulary(), and findVocabulary() builds its index over that list at its own first call. Both
 * then stay for the rest of the process. The signatures of functions and commands are put together
 * from the type letters in their table rows.
 */
#include "host/lsp/vocabulary.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "common/builtin_functions.h"
#include "common/datatype.h"
#include "compiler/expressions/builtin_table.h"
#include "compiler/scanner/keyword_descriptions.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/host_constant_table.h"
#include "compiler/vocabulary/proc_entry.h"
#include "host/document/commands.h"
#include "host/lsp/analysis.h"

namespace mirel::lsp {

namespace {

// Passes names of letters, digits, _ and blanks that start with a letter or _: "A1 B" passes, "1A"
// and "A$" do not. An empty name fails too, as its first character is the terminator.
bool writable(const char* name) {
  if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (const char* c = name; *c; ++c)
    if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_' || *c == ' ')) return false;
  return true;
}

// A std::string must not be built from a null pointer.
std::string textOrEmpty(const char* text) { return text ? text : ""; }

const char* letterType(char letter) {
  const char* type = SignatureLetterType(letter);
  return type ? type : "ANY";
}

VocabularyEntry procedureEntry(VocabularyKind kind, const ProcEntry& entry) {
  VocabularyEntry e{kind, entry.name, {}, {}, {}};
  bool optional = false;
  for (const char* letter = entry.signature; *letter; ++letter) {
    if (*letter == '.') {
      // The dot is no parameter itself; it makes all letters after it optional.
      optional = true;
      continue;
    }
    std::string type = letterType(*letter);
    e.parameters.push_back(optional ? "[" + type + "]" : type);
  }
  e.signature = e.name;
  // A procedure without parameters and result is shown as its bare name. A LONG result alone gives
  // "NAME() AS LONG"; an INTEGER and an optional STRING give "NAME(INTEGER, [STRING])".
  if (!e.parameters.empty() || entry.resultType != DT_VOID) {
    e.signature += "(";
    for (size_t i = 0; i < e.parameters.size(); ++i)
      e.signature += (i ? ", " : "") + e.parameters[i];
    e.signature += ")";
  }
  if (entry.resultType != DT_VOID) e.signature += std::string(" AS ") + typeName(entry.resultType);
  return e;
}

std::vector<VocabularyEntry> makeVocabulary() {
  std::vector<VocabularyEntry> all;
  for (int i = 0; i < KEYWORD_COUNT; ++i) {
    const char* spelling = KeywordTable[i].spelling;
    if (writable(spelling))
      all.push_back({VocabularyKind::KEYWORD,
                     spelling,
                     spelling,
                     {},
                     textOrEmpty(DescribeKeyword(spelling))});
  }
  // This table and the two after it end at a row with an empty name, while the keywords are
  // counted.
  for (const ProcEntry* entry = BuiltinTable; entry->name[0]; ++entry) {
    if (!writable(entry->name)) continue;
    VocabularyEntry e = procedureEntry(VocabularyKind::BUILTIN, *entry);
    e.description = textOrEmpty(builtins::descriptionOf(entry->name));
    all.push_back(std::move(e));
  }
  for (const ProcEntry* entry = HostCommandTable; entry->name[0]; ++entry) {
    VocabularyEntry e = procedureEntry(VocabularyKind::HOST_COMMAND, *entry);
    if (const document::CommandRow* row = document::findCommand(entry->commandNumber))
      if (row->does) e.description = row->does;
    all.push_back(std::move(e));
  }
  for (const HostConstant* c = HostConstantTable; c->name[0]; ++c)
    all.push_back({VocabularyKind::HOST_CONSTANT,
                   c->name,
                   std::string(c->name) + " = " + std::to_string(c->value),
                   {},
                   {}});
  return all;
}

}  // namespace

// Both string types share one name. DT_VOID would come out as ANY, so procedureEntry() tests for
// it before it calls this.
const char* typeName(int dataType) {
  switch (dataType) {
    case DT_INTEGER:
      return "INTEGER";
    case DT_LONG:
      return "LONG";
    case DT_SINGLE:
      return "SINGLE";
    case DT_DOUBLE:
      return "DOUBLE";
    case DT_STRING:
    case DT_FIXSTRING:
      return "STRING";
    case DT_POINTER:
      return "POINTER";
    default:
      return "ANY";
  }
}

const std::vector<VocabularyEntry>& vocabulary() {
  static const std::vector<VocabularyEntry> all = makeVocabulary();
  return all;
}

const VocabularyEntry* findVocabulary(const std::string& name) {
  // The index points into the vector of vocabulary(), which does not change once made, so the
  // pointers stay valid.
  static const std::unordered_map<std::string, const VocabularyEntry*> index = [] {
    std::unordered_map<std::string, const VocabularyEntry*> map;
    // Later kinds do not replace earlier ones, but a function or command
    // replaces the first word of a two-word keyword.
    for (const VocabularyEntry& e : vocabulary()) {
      std::string key = nameKey(e.name);
      map.emplace(key, &e);
      size_t blank = key.find(' ');
      if (blank != std::string::npos) map.emplace(key.substr(0, blank), &e);
    }
    return map;
  }();
  auto it = index.find(nameKey(name));
  return it == index.end() ? nullptr : it->second;
}

}  // namespace mirel::lsp
