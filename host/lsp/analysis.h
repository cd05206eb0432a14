// One compile of a document as it is, for the editor: its diagnostics and
// the program's own symbols with every place they occur, found through the
// compiler's symbol record.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/lsp/text_document.h"

namespace mirel::lsp {

struct AnalysisSettings {
  std::vector<std::string> includeDirs;  // after the document's own folder
  int warningLevel = 1;
};

struct Note {
  std::string file;               // empty: the document
  uint32_t line = 0, column = 0;  // 1-based, as the engine counts
  int code = 0;
  std::string argument;
};

struct Diagnostic {
  int code = 0;
  std::string argument;
  uint32_t line = 0, column = 0;  // in the document, 1-based
  std::string file;               // the INCLUDE file it is in, or empty
  uint32_t fileLine = 0, fileColumn = 0;
  std::vector<Note> notes;
};

enum class NameKind : uint8_t {
  VARIABLE,
  ARRAY,
  RECORD_VARIABLE,
  CONSTANT,
  LABEL,
  PROCEDURE,
  TYPE,
  CLASS,
  MEMBER,
  METHOD,
  PARAMETER,
  COMMON,
};

// A place of a name in the document: line 0-based, characters as engine
// character indexes [begin, end).
struct Occurrence {
  uint32_t line = 0, begin = 0, end = 0;
  bool operator<(const Occurrence& o) const {
    return line != o.line ? line < o.line : begin < o.begin;
  }
  bool operator==(const Occurrence& o) const { return line == o.line && begin == o.begin; }
};

struct NameInfo {
  uint32_t id = 0;
  std::string name;      // as the compiler holds it (upper case)
  std::string spelling;  // as the declaration writes it (UTF-8)
  NameKind kind = NameKind::VARIABLE;
  int16_t dataType = 0;
  std::string typeName;              // TYPE/CLASS of a record, or of an array of records
  uint32_t container = 0;            // the TYPE/CLASS that declares a member
  uint32_t scope = 0;                // the procedure whose local it is, 0: global
  std::vector<uint32_t> parameters;  // procedures
  bool optional = false, byVal = false;
  bool everywhere = false;  // SHARED, COMMON, constants: seen inside procedures too
  double value = 0;
  bool hasText = false;
  std::string text;           // string constants
  std::string declaredFile;   // INCLUDE file of the declaration, or empty
  uint32_t declaredLine = 0;  // 1-based in that file
  bool hasDeclaration = false, hasDefinition = false;
  Occurrence declaration, definition;
  std::vector<Occurrence> references;  // every place, the declaration too, sorted
  uint32_t bodyEndLine = 0;            // procedures, TYPE, CLASS: the closing line (0-based)
};

struct Analysis {
  std::vector<Diagnostic> diagnostics;
  std::vector<NameInfo> names;  // names[id - 1]
  // Which name each place is.
  std::map<Occurrence, uint32_t> at;
  bool compiled = false;  // the image was made (no errors)

  const NameInfo* name(uint32_t id) const {
    return id >= 1 && id <= names.size() ? &names[id - 1] : nullptr;
  }
  // The name whose place covers character `index` of line `line`, or null.
  const NameInfo* nameAt(uint32_t line, uint32_t index) const;
  // The innermost procedure whose body holds the line, 0: none.
  uint32_t procedureAt(uint32_t line) const;
};

// The document's text in the engine's character set, as the compiler reads it.
std::string engineText(const std::string& utf8);
// Engine text (Windows-1252) as UTF-8.
std::string engineToUtf8(std::string_view text);

// Compiles the document (whose file, when it has one, is `path`) and collects
// the diagnostics and symbols.
Analysis analyze(const TextDocument& document, const std::string& path,
                 const AnalysisSettings& settings);

// The upper-case name without its type suffix, for comparing names.
std::string nameKey(std::string_view name);

}  // namespace mirel::lsp
