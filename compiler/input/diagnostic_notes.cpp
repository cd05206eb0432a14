#include "compiler/input/diagnostic_notes.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "compiler/driver/compile_job.h"
#include "compiler/expressions/builtin_table.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/host_constant_table.h"

namespace mirel {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool IsSuffix(char c) { return c == '%' || c == '&' || c == '#' || c == '$' || c == '!'; }

// A token written as a word: a name (a constant's too) or a keyword
// spelled with letters.
bool IsWord(const SeenToken& token) {
  if (!IsLetter(token.text[0]) && token.text[0] != '_') return false;
  return token.code >= 128 && token.code != TK_STRING && token.code != TK_LABEL;
}

// The argument names the token: the same letters, or with a type suffix.
bool Names(const char* argument, const char* text) {
  size_t n = std::strlen(text);
  if (n == 0 || strncasecmp(argument, text, n) != 0) return false;
  return argument[n] == 0 || (IsSuffix(argument[n]) && argument[n + 1] == 0);
}

// Codes whose argument is a token the statement still expects, or a
// spelling of the compiler's own: they stay where they are reported.
bool ArgumentIsNoToken(int16_t code) {
  return code == ERR_EXPECTED || code == ERR_BLOCK_NESTING || code == ERR_EVENT_PARAMETER_LIST ||
         code == ERR_BAD_OPTION || code == ERR_COMPILER_INTERNAL || code == ERR_FILE_NOT_FOUND;
}

// Whether the code's text shows its argument: the argument buffer keeps
// the last one given, so a text without "%s" may come with a stale one.
bool TextShowsArgument(int16_t code) {
  switch (code) {
#define MIREL_SHOWS_ARGUMENT(name, number, listing, text, english) \
  case number:                                                     \
    return std::string_view(english).find("%s") != std::string_view::npos;
    MIREL_ERROR_CODES(MIREL_SHOWS_ARGUMENT)
#undef MIREL_SHOWS_ARGUMENT
  }
  return false;
}

// The diagnostics whose argument names the token they are about, which the
// statement may have read past: the errors that show their argument, but
// not those whose argument is no token (ArgumentIsNoToken), nor a faulty
// parameter list, whose argument names the procedure while the fault lies
// in the list. Warnings name what the compiler made of a token.
bool PointsAtItsName(int16_t code) {
  return code < FIRST_WARNING && code != ERR_PARAMETER_LIST && TextShowsArgument(code);
}

void UpperCopy(const char* text, char* out, size_t capacity) {
  size_t i = 0;
  for (; text[i] && i + 1 < capacity; ++i) out[i] = Upper(text[i]);
  out[i] = 0;
}

// Keeps the closest candidate seen so far. The tables hold hundreds of
// names: a candidate whose length alone puts it beyond the limit is passed
// over before any distance is computed.
struct Closest {
  const char* name;
  size_t length;  // of name
  int limit;
  const char* best = nullptr;
  int distance = 0;
  void Consider(const char* candidate) {
    if (!IsLetter(candidate[0])) return;
    const size_t m = std::strlen(candidate);
    if (m + size_t(limit) < length || length + size_t(limit) < m) return;
    if (strcasecmp(candidate, name) == 0) return;
    int d = NameDistance(name, candidate, limit);
    if (d <= limit && (best == nullptr || d < distance)) {
      best = candidate;
      distance = d;
    }
  }
};

// The note for a reserved name that stands where a variable is assigned.
int16_t ReservedNameNote(const SeenToken& first) {
  if (first.code != TK_NAME && first.code != TK_NUMBER) return NOTE_KEYWORD_NAME;
  char upper[sizeof first.text];
  UpperCopy(first.text, upper, sizeof upper);
  if (FindHostCommand(upper) != nullptr) return NOTE_HOST_COMMAND_NAME;
  if (FindProcEntry(BuiltinTable, upper) != nullptr) return NOTE_BUILTIN_NAME;
  if (FindHostConstant(upper) != nullptr) return NOTE_HOST_CONSTANT_NAME;
  return 0;
}

}  // namespace

int NameDistance(const char* a, const char* b, int bound) {
  constexpr int MAX = 64;
  int n = int(std::strlen(a)), m = int(std::strlen(b));
  if (n >= MAX || m >= MAX) return MAX;
  // Three rows of the optimal string alignment distance. No cell of a row
  // is below the smaller of the least cell of the row above and one more
  // than the least of the row before that: once two rows one after the
  // other lie above the bound, so does the distance.
  int rows[3][MAX + 1];
  int *before = rows[0], *previous = rows[1], *current = rows[2];
  for (int j = 0; j <= m; ++j) previous[j] = j;
  int previousLeast = 0;
  for (int i = 1; i <= n; ++i) {
    current[0] = i;
    int least = i;
    for (int j = 1; j <= m; ++j) {
      int cost = Upper(a[i - 1]) == Upper(b[j - 1]) ? 0 : 1;
      int best = previous[j - 1] + cost;
      if (previous[j] + 1 < best) best = previous[j] + 1;
      if (current[j - 1] + 1 < best) best = current[j - 1] + 1;
      if (i > 1 && j > 1 && Upper(a[i - 1]) == Upper(b[j - 2]) &&
          Upper(a[i - 2]) == Upper(b[j - 1]) && before[j - 2] + 1 < best)
        best = before[j - 2] + 1;
      current[j] = best;
      if (best < least) least = best;
    }
    if (least > bound && previousLeast > bound) return bound + 1;
    previousLeast = least;
    int* spare = before;
    before = previous;
    previous = current;
    current = spare;
  }
  return previous[m];
}

const char* ClosestKnownName(const char* name, bool keywords) {
  size_t length = std::strlen(name);
  if (length < 2) return nullptr;
  // One edit for short names, two from five letters on.
  Closest closest{name, length, length < 5 ? 1 : 2};
  if (SymbolTable* global = Job().globalScope) {
    for (int i = 1; i <= global->count; ++i) {
      Symbol* symbol = global->At(i);
      if (symbol == nullptr || symbol->kind != SK_PROCEDURE) continue;
      if (!static_cast<ProcedureSymbol*>(symbol)->callable) continue;
      closest.Consider(symbol->name);
    }
  }
  if (keywords)
    for (int i = 0; i < KEYWORD_COUNT; ++i) closest.Consider(KeywordTable[i].spelling);
  for (const ProcEntry* e = BuiltinTable; e->name[0]; ++e) closest.Consider(e->name);
  for (const ProcEntry* e = HostCommandTable; e->name[0]; ++e) closest.Consider(e->name);
  return closest.best;
}

const SeenToken* TokenAbout(int16_t code, const char* argument, const TokenSource& source) {
  if (argument == nullptr || !(IsLetter(argument[0]) || argument[0] == '_')) return nullptr;
  if (ArgumentIsNoToken(code) || !PointsAtItsName(code)) return nullptr;
  int count = source.StatementTokenCount();
  if (count == 0) return nullptr;
  // The token just read is the last one seen; when it is the one named,
  // the diagnostic already points at it.
  const SeenToken& last = source.StatementToken(count - 1);
  if (IsWord(last) && Names(argument, last.text)) return nullptr;
  for (int i = count - 2; i >= 0; --i) {
    const SeenToken& token = source.StatementToken(i);
    if (IsWord(token) && Names(argument, token.text)) return &token;
  }
  return nullptr;
}

void AddDiagnosticNotes(int16_t code, const char* argument, const SourcePlace& at,
                        const TokenSource& source, bool equalsFollows) {
  if (code >= FIRST_WARNING) return;
  if (code == ERR_DECLARE_REQUIRED && argument != nullptr) {
    // Keywords only for the word a statement begins with: anywhere else the
    // name stands for a procedure.
    const SeenToken* about = TokenAbout(code, argument, source);
    bool first = source.StatementTokenCount() > 0 &&
                 (about == &source.StatementToken(0) ||
                  (about == nullptr && source.StatementTokenCount() == 1));
    if (const char* suggestion = ClosestKnownName(argument, first)) {
      AddNote(at, NOTE_DID_YOU_MEAN, suggestion);
    }
  }
  if (code == ERR_BAD_SYMBOL && argument != nullptr && std::strcmp(argument, "CRLF") == 0) {
    AddNote(at, NOTE_LINE_ENDED, nullptr);
  }
  // A statement that begins with a reserved name followed by '=': the
  // program meant a variable of that name.
  int count = source.StatementTokenCount();
  bool assigned =
      (count >= 2 && source.StatementToken(1).code == TK_EQ) || (count == 1 && equalsFollows);
  if (assigned) {
    const SeenToken& first = source.StatementToken(0);
    if (IsWord(first)) {
      if (int16_t note = ReservedNameNote(first)) {
        char upper[sizeof first.text];
        UpperCopy(first.text, upper, sizeof upper);
        AddNote(first.place, note, upper);
      }
    }
  }
}

}  // namespace mirel
