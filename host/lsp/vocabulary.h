// The names the language and its host define, as the editor shows them:
// keywords, built-in functions, host commands and host constants, each with
// its signature and, where its table has one, what it does.
#pragma once
#include <string>
#include <vector>

namespace mirel::lsp {

enum class VocabularyKind { KEYWORD, BUILTIN, HOST_COMMAND, HOST_CONSTANT };

struct VocabularyEntry {
  VocabularyKind kind;
  std::string name;                     // upper case, as the tables spell it
  std::string signature;                // NAME(INTEGER [, STRING]) AS LONG, or NAME = VALUE
  std::vector<std::string> parameters;  // the argument types, optional ones in brackets
  std::string description;              // one line, or empty
};

// Every entry, keywords first; made once.
const std::vector<VocabularyEntry>& vocabulary();
// The entry of a name (any case, type suffix ignored), or null. A keyword
// of two words is found by its first word only when it has no other entry.
const VocabularyEntry* findVocabulary(const std::string& name);

// The name of a data type as a declaration writes it.
const char* typeName(int dataType);

}  // namespace mirel::lsp
