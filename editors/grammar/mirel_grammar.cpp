// Writes the TextMate grammar of MirelBASIC (editors/mirelbasic.tmLanguage.json)
// from the compiler's own tables: the keywords with their token codes, the
// built-in functions, the host commands and the host constants. The rest of
// the grammar follows the scanner's rules: comments with ' and REM and the
// metacommands in them, strings with doubled quotes, decimal and &H/&O
// numbers with their suffixes, line-number and name labels, names with type
// suffixes. tests/editors/check_grammar.sh fails when the committed file is
// not what this program prints.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compiler/expressions/builtin_table.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/host_constant_table.h"

namespace {

using mirel::TokenCode;

// A name a program can write: a letter or '_', then letters, digits and '_'
// (statement helpers begin with '@'; spellings with a blank, END IF and
// LINE INPUT, are two keywords each).
bool IsName(const char* text) {
  if (!(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_')) return false;
  return true;
}

// The keyword spellings of one group of token codes, in table order.
std::vector<std::string> KeywordsOf(const std::set<int>& codes) {
  std::vector<std::string> out;
  for (int i = 0; i < mirel::KEYWORD_COUNT; ++i) {
    const mirel::KeywordEntry& entry = mirel::KeywordTable[i];
    if (codes.count(entry.code) && IsName(entry.spelling)) out.push_back(entry.spelling);
  }
  return out;
}

// Every writable keyword whose code is in none of the given groups.
std::vector<std::string> OtherKeywords(const std::vector<const std::set<int>*>& groups) {
  std::vector<std::string> out;
  for (int i = 0; i < mirel::KEYWORD_COUNT; ++i) {
    const mirel::KeywordEntry& entry = mirel::KeywordTable[i];
    bool grouped = false;
    for (const std::set<int>* group : groups) grouped = grouped || group->count(entry.code);
    if (!grouped && IsName(entry.spelling)) out.push_back(entry.spelling);
  }
  return out;
}

// The spellings of codes that are no names (operators), longest first so
// that <= is tried before <.
std::vector<std::string> SymbolsOf(const std::set<int>& codes) {
  std::vector<std::string> out;
  for (int i = 0; i < mirel::KEYWORD_COUNT; ++i) {
    const mirel::KeywordEntry& entry = mirel::KeywordTable[i];
    if (codes.count(entry.code) && !IsName(entry.spelling) &&
        std::strchr(entry.spelling, ' ') == nullptr)
      out.push_back(entry.spelling);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return out;
}

// The writable names of a procedure table, sorted.
std::vector<std::string> NamesOf(const mirel::ProcEntry* table) {
  std::vector<std::string> out;
  for (const mirel::ProcEntry* entry = table; entry->name[0] != '\0'; ++entry)
    if (IsName(entry->name)) out.push_back(entry->name);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::string> HostConstantNames() {
  std::vector<std::string> out;
  for (const mirel::HostConstant* c = mirel::HostConstantTable; c->name[0] != '\0'; ++c)
    out.push_back(c->name);
  std::sort(out.begin(), out.end());
  return out;
}

// The first spelling of a keyword code, as a program writes it.
std::string Spelling(TokenCode code) {
  for (int i = 0; i < mirel::KEYWORD_COUNT; ++i)
    if (mirel::KeywordTable[i].code == code) return mirel::KeywordTable[i].spelling;
  std::fprintf(stderr, "mirel_grammar: no spelling for token code %d\n", int(code));
  std::exit(1);
}

std::string RegexEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) out += '\\';
    out += c;
  }
  return out;
}

std::string Alternatives(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += '|';
    out += RegexEscaped(word);
  }
  return out;
}

// A whole word of the list in any case. A type suffix directly after it
// makes the word a name (PRINT$ is a variable), so none may follow.
std::string WordRegex(const std::vector<std::string>& words) {
  return "(?i)(?<![A-Za-z0-9_])(?:" + Alternatives(words) + ")(?![A-Za-z0-9_%&!#$])";
}

// A procedure or constant name of the list with its optional suffix
// (LEFT$, CHR$): group 1 the name, group 2 the suffix.
std::string NameRegex(const std::vector<std::string>& names) {
  return "(?i)(?<![A-Za-z0-9_])(" + Alternatives(names) + ")(?![A-Za-z0-9_])([%&!#$])?";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The grammar is written as text with fixed indentation, so that the
// committed file and the program's output can be compared byte for byte.
class Writer {
 public:
  void Open(const char* key, char bracket) {
    Item(key);
    text_ += bracket;
    ++depth_;
    first_ = true;
  }
  void Close(char bracket) {
    --depth_;
    text_ += '\n' + std::string(2 * depth_, ' ') + bracket;
    first_ = false;
  }
  void Field(const char* key, const std::string& value) {
    Item(key);
    text_ += JsonString(value);
  }
  const std::string& text() const { return text_; }

 private:
  void Item(const char* key) {
    if (depth_ > 0) {
      text_ += first_ ? "\n" : ",\n";
      text_ += std::string(2 * depth_, ' ');
    }
    if (key != nullptr) text_ += JsonString(key) + ": ";
    first_ = false;
  }
  std::string text_;
  int depth_ = 0;
  bool first_ = true;
};

struct Capture {
  int group;
  const char* scope;
};

// { "match": ..., "name": ... } or with "captures".
void MatchRule(Writer& w, const std::string& regex, const char* scope,
               std::initializer_list<Capture> captures = {}) {
  w.Open(nullptr, '{');
  w.Field("match", regex);
  if (scope != nullptr) w.Field("name", scope);
  if (captures.size() != 0) {
    w.Open("captures", '{');
    for (const Capture& c : captures) {
      w.Open(std::to_string(c.group).c_str(), '{');
      w.Field("name", c.scope);
      w.Close('}');
    }
    w.Close('}');
  }
  w.Close('}');
}

void Includes(Writer& w, std::initializer_list<const char*> names) {
  w.Open("patterns", '[');
  for (const char* name : names) {
    w.Open(nullptr, '{');
    w.Field("include", std::string("#") + name);
    w.Close('}');
  }
  w.Close(']');
}

const char* const NAME_CHARS = "[A-Za-z_][A-Za-z0-9_]*";
const char* const SUFFIX = "storage.type.suffix.mirelbasic";
const char* const LABEL = "entity.name.label.mirelbasic";

// Keyword groups by token code; a keyword in none of them is keyword.other.
const std::set<int> CONTROL = {
    mirel::TK_IF,    mirel::TK_THEN,   mirel::TK_ELSE,   mirel::TK_ELSEIF, mirel::TK_END,
    mirel::TK_FOR,   mirel::TK_TO,     mirel::TK_STEP,   mirel::TK_NEXT,   mirel::TK_DO,
    mirel::TK_LOOP,  mirel::TK_UNTIL,  mirel::TK_WHILE,  mirel::TK_WEND,   mirel::TK_GOTO,
    mirel::TK_GOSUB, mirel::TK_RETURN, mirel::TK_SELECT, mirel::TK_CASE,   mirel::TK_IS,
    mirel::TK_EXIT,  mirel::TK_ON,     mirel::TK_OFF,    mirel::TK_RESUME, mirel::TK_STOP,
    mirel::TK_CALL,  mirel::TK_ONEVENT};
const std::set<int> LOGICAL = {mirel::TK_NOT, mirel::TK_AND, mirel::TK_OR,
                               mirel::TK_XOR, mirel::TK_EQV, mirel::TK_IMP};
const std::set<int> ARITHMETIC = {mirel::TK_POWER, mirel::TK_MUL,  mirel::TK_DIV,  mirel::TK_IDIV,
                                  mirel::TK_MOD,   mirel::TK_PLUS, mirel::TK_MINUS};
const std::set<int> COMPARISON = {mirel::TK_EQ, mirel::TK_NE, mirel::TK_GE,
                                  mirel::TK_LE, mirel::TK_GT, mirel::TK_LT};
const std::set<int> SEPARATOR = {mirel::TK_COLON};
const std::set<int> TYPES = {mirel::TK_INTEGER, mirel::TK_LONG,       mirel::TK_SINGLE,
                             mirel::TK_DOUBLE,  mirel::TK_STRING_KW,  mirel::TK_ANY,
                             mirel::TK_POINTER, mirel::TK_BASICSTRING};
const std::set<int> FUNCTIONS = {mirel::TK_SUB, mirel::TK_FUNCTION, mirel::TK_DEF};
const std::set<int> RECORDS = {mirel::TK_TYPE, mirel::TK_CLASS};
const std::set<int> MODIFIERS = {mirel::TK_SHARED,   mirel::TK_STATIC,    mirel::TK_LOCAL,
                                 mirel::TK_OPTIONAL, mirel::TK_BYVAL,     mirel::TK_PRIVATE,
                                 mirel::TK_PUBLIC,   mirel::TK_PROTECTED, mirel::TK_VIRTUAL,
                                 mirel::TK_CDECL,    mirel::TK_PASCAL,    mirel::TK_EXTERN};

void Repository(Writer& w) {
  w.Open("repository", '{');

  // Labels open a line: digits (10 PRINT), or a name directly followed by
  // ':' that is no keyword (Start: ...; DO: is the statement DO).
  w.Open("labels", '{');
  w.Open("patterns", '[');
  MatchRule(w, "^\\s*(\\d+)", nullptr, {{1, "entity.name.label.line-number.mirelbasic"}});
  std::vector<std::string> keywords = OtherKeywords({});
  MatchRule(w, "(?i)^\\s*(?!(?:" + Alternatives(keywords) + "):)(" + NAME_CHARS + ")(:)", nullptr,
            {{1, LABEL}, {2, "punctuation.separator.label.mirelbasic"}});
  w.Close(']');
  w.Close('}');

  w.Open("statements", '{');
  Includes(w, {"comments", "strings", "numbers", "label-references", "data", "keywords", "builtins",
               "host-commands", "host-constants", "names", "operators", "punctuation"});
  w.Close('}');

  // ' and REM run to the end of the line; a metacommand may open the
  // comment ($INCLUDE: 'file', $LIBRARY: 'module', $NONVIRTUAL).
  w.Open("comments", '{');
  w.Open("patterns", '[');
  for (const char* opener : {"(')", "(?i)(?<![A-Za-z0-9_.])(REM)(?![A-Za-z0-9_%&!#$])"}) {
    w.Open(nullptr, '{');
    w.Field("begin", opener);
    w.Field("end", "$");
    w.Field("name", "comment.line.mirelbasic");
    w.Open("beginCaptures", '{');
    w.Open("1", '{');
    w.Field("name", "punctuation.definition.comment.mirelbasic");
    w.Close('}');
    w.Close('}');
    Includes(w, {"metacommands"});
    w.Close('}');
  }
  w.Close(']');
  w.Close('}');

  w.Open("metacommands", '{');
  w.Open("patterns", '[');
  MatchRule(w, "(?i)\\G\\s*(\\$(?:INCLUDE|LIBRARY))(:)[^']*('[^']*'?)", nullptr,
            {{1, "keyword.control.directive.mirelbasic"},
             {2, "punctuation.separator.directive.mirelbasic"},
             {3, "string.quoted.single.mirelbasic"}});
  MatchRule(w, "(?i)\\G\\s*(\\$NONVIRTUAL)(?![A-Za-z])(:)?", nullptr,
            {{1, "keyword.control.directive.mirelbasic"},
             {2, "punctuation.separator.directive.mirelbasic"}});
  w.Close(']');
  w.Close('}');

  // "..." with "" for one quote; a string the line ends stops there.
  w.Open("strings", '{');
  w.Field("begin", "\"");
  w.Field("end", "(\")(?!\")|$");
  w.Field("name", "string.quoted.double.mirelbasic");
  w.Open("beginCaptures", '{');
  w.Open("0", '{');
  w.Field("name", "punctuation.definition.string.begin.mirelbasic");
  w.Close('}');
  w.Close('}');
  w.Open("endCaptures", '{');
  w.Open("1", '{');
  w.Field("name", "punctuation.definition.string.end.mirelbasic");
  w.Close('}');
  w.Close('}');
  w.Open("patterns", '[');
  MatchRule(w, "\"\"", "constant.character.escape.mirelbasic");
  w.Close(']');
  w.Close('}');

  // &HFF, &O777 (with an optional closing &), 1.5, .5, 1.5E-3, 1D3, 10%.
  w.Open("numbers", '{');
  w.Open("patterns", '[');
  MatchRule(w, "(?i)&H[0-9A-Z]*&?", "constant.numeric.hex.mirelbasic");
  MatchRule(w, "(?i)&O[0-9A-Z]*&?", "constant.numeric.octal.mirelbasic");
  MatchRule(w, "(?i)(?<![A-Za-z0-9_])(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[ED][+-]?\\d*)?[%&!#]?",
            "constant.numeric.decimal.mirelbasic");
  w.Close(']');
  w.Close('}');

  // The labels a jump names: GOTO and GOSUB (also ON ... GOTO 10, 20) and
  // RESTORE and RESUME take a line number or a name; RETURN, THEN and ELSE
  // a line number.
  std::vector<std::string> jumps = {Spelling(mirel::TK_GOTO), Spelling(mirel::TK_GOSUB),
                                    Spelling(mirel::TK_RESTORE), Spelling(mirel::TK_RESUME)};
  std::vector<std::string> lineJumps = {Spelling(mirel::TK_RETURN), Spelling(mirel::TK_THEN),
                                        Spelling(mirel::TK_ELSE)};
  w.Open("label-references", '{');
  w.Open("patterns", '[');
  w.Open(nullptr, '{');
  w.Field("begin", "(?i)(?<![A-Za-z0-9_])(" + Alternatives(jumps) + ")(?![A-Za-z0-9_%&!#$])");
  w.Field("end", "(?=[:']|$)|(?i)(?=(?<![A-Za-z0-9_])" + RegexEscaped(Spelling(mirel::TK_ELSE)) +
                     "(?![A-Za-z0-9_]))");
  w.Open("beginCaptures", '{');
  w.Open("1", '{');
  w.Field("name", "keyword.control.mirelbasic");
  w.Close('}');
  w.Close('}');
  w.Open("patterns", '[');
  for (const char* include : {"#comments", "#keywords"}) {
    w.Open(nullptr, '{');
    w.Field("include", include);
    w.Close('}');
  }
  MatchRule(w, "\\d+", LABEL);
  MatchRule(w, NAME_CHARS, LABEL);
  MatchRule(w, ",", "punctuation.separator.comma.mirelbasic");
  w.Close(']');
  w.Close('}');
  MatchRule(w,
            "(?i)(?<![A-Za-z0-9_])(" + Alternatives(lineJumps) + ")(?![A-Za-z0-9_%&!#$])\\s*(\\d+)",
            nullptr, {{1, "keyword.control.mirelbasic"}, {2, LABEL}});
  w.Close(']');
  w.Close('}');

  // DATA items: unquoted ones are texts as written; -2 is a number.
  w.Open("data", '{');
  w.Field("begin", "(?i)(?<![A-Za-z0-9_])(" + RegexEscaped(Spelling(mirel::TK_DATA)) +
                       ")(?![A-Za-z0-9_%&!#$])");
  w.Field("end", "(?=[:'])|$");
  w.Open("beginCaptures", '{');
  w.Open("1", '{');
  w.Field("name", "keyword.other.mirelbasic");
  w.Close('}');
  w.Close('}');
  w.Open("patterns", '[');
  for (const char* include : {"#comments", "#strings", "#numbers"}) {
    w.Open(nullptr, '{');
    w.Field("include", include);
    w.Close('}');
  }
  MatchRule(w, ",", "punctuation.separator.comma.mirelbasic");
  MatchRule(w, "-", "keyword.operator.arithmetic.mirelbasic");
  MatchRule(w, "[^,:'\"\\s-][^,:']*?(?=\\s*(?:[,:']|$))", "string.unquoted.data.mirelbasic");
  w.Close(']');
  w.Close('}');

  // The keyword table, grouped by token code.
  w.Open("keywords", '{');
  w.Open("patterns", '[');
  MatchRule(w, WordRegex(KeywordsOf(CONTROL)), "keyword.control.mirelbasic");
  MatchRule(w, WordRegex(KeywordsOf(LOGICAL)), "keyword.operator.logical.mirelbasic");
  MatchRule(w, WordRegex(KeywordsOf(ARITHMETIC)), "keyword.operator.arithmetic.mirelbasic");
  MatchRule(w, WordRegex(KeywordsOf(TYPES)), "storage.type.mirelbasic");
  MatchRule(w, WordRegex(KeywordsOf(FUNCTIONS)), "storage.type.function.mirelbasic");
  MatchRule(w, WordRegex(KeywordsOf(RECORDS)), "storage.type.class.mirelbasic");
  MatchRule(w, WordRegex(KeywordsOf(MODIFIERS)), "storage.modifier.mirelbasic");
  MatchRule(w,
            WordRegex(OtherKeywords(
                {&CONTROL, &LOGICAL, &ARITHMETIC, &TYPES, &FUNCTIONS, &RECORDS, &MODIFIERS})),
            "keyword.other.mirelbasic");
  w.Close(']');
  w.Close('}');

  w.Open("builtins", '{');
  w.Open("patterns", '[');
  MatchRule(w, NameRegex(NamesOf(mirel::BuiltinTable)), nullptr,
            {{1, "support.function.builtin.mirelbasic"}, {2, SUFFIX}});
  w.Close(']');
  w.Close('}');

  w.Open("host-commands", '{');
  w.Open("patterns", '[');
  MatchRule(w, NameRegex(NamesOf(mirel::HostCommandTable)), nullptr,
            {{1, "support.function.host.mirelbasic"}, {2, SUFFIX}});
  w.Close(']');
  w.Close('}');

  w.Open("host-constants", '{');
  w.Open("patterns", '[');
  MatchRule(w, NameRegex(HostConstantNames()), nullptr,
            {{1, "support.constant.host.mirelbasic"}, {2, SUFFIX}});
  w.Close(']');
  w.Close('}');

  w.Open("names", '{');
  w.Open("patterns", '[');
  MatchRule(w, std::string("(") + NAME_CHARS + ")([%&!#$])?", nullptr,
            {{1, "variable.other.mirelbasic"}, {2, SUFFIX}});
  w.Close(']');
  w.Close('}');

  w.Open("operators", '{');
  w.Open("patterns", '[');
  MatchRule(w, Alternatives(SymbolsOf(COMPARISON)), "keyword.operator.comparison.mirelbasic");
  MatchRule(w, Alternatives(SymbolsOf(ARITHMETIC)), "keyword.operator.arithmetic.mirelbasic");
  MatchRule(w, Alternatives(SymbolsOf(SEPARATOR)), "punctuation.separator.statement.mirelbasic");
  w.Close(']');
  w.Close('}');

  w.Open("punctuation", '{');
  w.Open("patterns", '[');
  MatchRule(w, ",", "punctuation.separator.comma.mirelbasic");
  MatchRule(w, ";", "punctuation.separator.semicolon.mirelbasic");
  MatchRule(w, "\\(", "punctuation.parenthesis.open.mirelbasic");
  MatchRule(w, "\\)", "punctuation.parenthesis.close.mirelbasic");
  MatchRule(w, "\\.", "punctuation.accessor.mirelbasic");
  MatchRule(w, "#", "punctuation.definition.channel.mirelbasic");
  w.Close(']');
  w.Close('}');

  w.Close('}');
}

}  // namespace

int main() {
  Writer w;
  w.Open(nullptr, '{');
  w.Field("name", "MirelBASIC");
  w.Field("scopeName", "source.mirelbasic");
  w.Open("fileTypes", '[');
  w.Field(nullptr, "bas");
  w.Close(']');
  w.Field("comment",
          "Made by mirel_grammar (editors/grammar) from the compiler's tables; "
          "tests/editors/check_grammar.sh BUILD/bin/mirel_grammar . --write writes it anew.");
  w.Open("patterns", '[');
  for (const char* include : {"#labels", "#statements"}) {
    w.Open(nullptr, '{');
    w.Field("include", include);
    w.Close('}');
  }
  w.Close(']');
  Repository(w);
  w.Close('}');
  std::printf("%s\n", w.text().c_str());
  return 0;
}
