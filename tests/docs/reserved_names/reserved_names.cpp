// Prints the tables of docs/reserved-names.md from the compiler's own
// tables: the keywords with what they do, the built-in functions with their
// arguments, results and what they do, the host commands with their
// arguments and results, and the host constants with their values.
// tests/docs/check_guide.py compares the page with this output.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/builtin_functions.h"
#include "common/datatype.h"
#include "compiler/expressions/builtin_table.h"
#include "compiler/scanner/keyword_descriptions.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/host_constant_table.h"
#include "compiler/vocabulary/proc_entry.h"

namespace {

using mirel::ProcEntry;

// A name a program can write: a letter or '_', then letters, digits, '_'
// (the statement helpers begin with '@', the operators are no names).
bool IsWritableName(const char* name) {
  if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (const char* c = name; *c != '\0'; ++c)
    if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_' || *c == ' ')) return false;
  return true;
}

const char* TypeOfLetter(char letter) {
  const char* type = mirel::SignatureLetterType(letter);
  return type ? type : "?";
}

const char* ResultType(int16_t type) {
  switch (type) {
    case DT_INTEGER:
      return "INTEGER";
    case DT_LONG:
      return "LONG";
    case DT_SINGLE:
    case DT_DOUBLE:
      return "DOUBLE";
    case DT_STRING:
    case DT_FIXSTRING:
      return "STRING";
    case DT_VOID:
      return "\xE2\x80\x94";  // an em dash: no result
    default:
      return "?";
  }
}

// "STRING, INTEGER [, INTEGER]": the optional rest in brackets.
std::string Arguments(const char* signature) {
  std::string out;
  bool optional = false, opened = false;
  int count = 0;
  for (const char* letter = signature; *letter != '\0'; ++letter) {
    if (*letter == '.') {
      optional = true;
      continue;
    }
    if (optional && !opened) {
      out += count ? " [, " : "[";
      opened = true;
    } else if (count) {
      out += ", ";
    }
    out += TypeOfLetter(*letter);
    ++count;
  }
  if (opened) out += "]";
  return count ? out : "\xE2\x80\x94";
}

const char* TextOrDash(const char* text) { return text ? text : "\xE2\x80\x94"; }

void PrintKeywords() {
  std::printf("### Keywords\n\n| Keyword | What it does |\n|---|---|\n");
  for (int i = 0; i < mirel::KEYWORD_COUNT; ++i) {
    const char* spelling = mirel::KeywordTable[i].spelling;
    if (!IsWritableName(spelling)) continue;
    std::printf("| `%s` | %s |\n", spelling, TextOrDash(mirel::DescribeKeyword(spelling)));
  }
  std::printf("\n");
}

// The table's writable names in byte order of the names.
std::vector<const ProcEntry*> ByName(const ProcEntry* table) {
  std::vector<const ProcEntry*> entries;
  for (const ProcEntry* entry = table; entry->name[0] != '\0'; ++entry)
    if (IsWritableName(entry->name)) entries.push_back(entry);
  std::sort(entries.begin(), entries.end(), [](const ProcEntry* a, const ProcEntry* b) {
    return std::strcmp(a->name, b->name) < 0;
  });
  return entries;
}

// Host commands end with their number; built-in functions with what they do.
void PrintProcedures(const ProcEntry* table, bool withNumber) {
  if (withNumber) {
    std::printf("| Name | Arguments | Result | Number |\n|---|---|---|---:|\n");
  } else {
    std::printf("| Name | Arguments | Result | What it does |\n|---|---|---|---|\n");
  }
  for (const ProcEntry* entry : ByName(table)) {
    std::printf("| `%s` | %s | %s |", entry->name, Arguments(entry->signature).c_str(),
                ResultType(entry->resultType));
    if (withNumber) {
      std::printf(" %u |", unsigned(entry->commandNumber));
    } else {
      std::printf(" %s |", TextOrDash(mirel::builtins::descriptionOf(entry->name)));
    }
    std::printf("\n");
  }
  std::printf("\n");
}

void PrintConstants() {
  std::printf("| Name | Value |\n|---|---:|\n");
  for (const mirel::HostConstant* c = mirel::HostConstantTable; c->name[0] != '\0'; ++c)
    std::printf("| `%s` | %d |\n", c->name, int(c->value));
}

}  // namespace

int main() {
  std::printf("\n");
  PrintKeywords();
  std::printf("### Built-in functions\n\n");
  PrintProcedures(mirel::BuiltinTable, false);
  std::printf("### Host commands\n\n");
  PrintProcedures(mirel::HostCommandTable, true);
  std::printf("### Host constants\n\n");
  PrintConstants();
  return 0;
}
