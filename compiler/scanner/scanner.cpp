/*
 * Turns source characters into token codes, line by line and through nested includes. NextCode
 * hands out a token read ahead or calls Classify. Classify gets a lexeme from ScanLexeme, which
 * picks a scanning method by the first character, and derives the code from the lexeme and
 * tokenType together. Text, type and value travel in the one state_, which the next scan
 * overwrites. A scanning method leaves its diagnostic in pendingDiagnostic, and Classify reports
 * it before returning the code.
 */
#include "compiler/scanner/scanner.h"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/scanner/scanner_symbols.h"

namespace mirel {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

void UpperCase(char* text) {
  for (; *text; ++text) *text = Upper(*text);
}

// Decimal conversion that does not depend on the process locale.
double DecimalValue(const char* text, bool& overflow) {
  // Created once and kept for the life of the process. With the C locale the decimal separator is
  // a point whatever locale the host has set.
  static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  errno = 0;
  double value = cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
  overflow = std::isinf(value);
  // A literal such as 1E999 becomes the largest finite double, and the caller reports the
  // overflow.
  if (overflow) value = value > 0 ? DBL_MAX : -DBL_MAX;
  return value;
}

}  // namespace

void ScanState::SetMessageArgument(const char* text) {
  if (text == nullptr) text = "";
  size_t n = std::strlen(text);
  if (n > size_t(MESSAGE_ARGUMENT_CAPACITY)) n = MESSAGE_ARGUMENT_CAPACITY;
  std::memcpy(messageArgument, text, n);
  messageArgument[n] = 0;
}

Scanner::~Scanner() {
  CloseSourceFile(root_);
  // Kept names live until the scanner goes, so a SourcePlace taken inside an include still has a
  // valid name after that include is closed.
  while (placeNames_ != nullptr) {
    PlaceName* next = placeNames_->next;
    corekit::heapFree(placeNames_);
    placeNames_ = next;
  }
}

const char* Scanner::KeepPlaceName(const char* path) {
  size_t length = std::strlen(path);
  auto* kept = static_cast<PlaceName*>(corekit::heapAlloc(uint32_t(sizeof(PlaceName) + length)));
  if (kept == nullptr) return nullptr;
  std::memcpy(kept->text, path, length + 1);
  kept->next = placeNames_;
  placeNames_ = kept;
  return kept->text;
}

SourcePlace Scanner::place() const {
  const SourceFile* file = tokenFile_ ? tokenFile_ : root_;
  if (file == nullptr) return {nullptr, 0, 0};
  // An include whose name could not be kept is shown as its INCLUDE line.
  if (file != root_ && file->placeName == nullptr) file = root_;
  return {file == root_ ? nullptr : file->placeName, file->line, file->column};
}

void Scanner::OpenMain(const char* name, const char* openName, const char* text) {
  const CompileOptions& options = Job().options;
  if (text == nullptr && options.sourceBytes != nullptr)
    root_ = OpenSourceBytes(name, options.sourceBytes, options.sourceByteCount, state_);
  else
    root_ = OpenSourceFile(name, openName, text, state_);
  // No reporter is at hand yet, and ScanLexeme clears pendingDiagnostic when it starts, so the
  // open error is set aside for Classify to report.
  openDiagnostic_ = state_.pendingDiagnostic;
  state_.pendingDiagnostic = 0;
}

Scanner::TokenPosition Scanner::Position() const {
  // The root column is saved as well, because a token inside an include also has a position in the
  // main source.
  return {tokenFile_, uint16_t(tokenFile_ ? tokenFile_->column : 0),
          uint16_t(root_ ? root_->column : 0)};
}

void Scanner::MoveTo(const TokenPosition& position) {
  tokenFile_ = position.file;
  if (tokenFile_) tokenFile_->column = position.column;
  if (root_) root_->column = position.rootColumn;
}

bool Scanner::EqualsFollows() const {
  // With a token read ahead, the text position is already past it, so the answer comes from that
  // token and not from the characters.
  if (readAhead_ != 0) return readAhead_ == TK_EQ;
  const SourceFile* file = tokenFile_;
  if (file == nullptr || file->position == nullptr) return false;
  const char* p = file->position;
  while (IsBlank(*p)) ++p;
  return *p == '=';
}

Scanner::TokenPosition Scanner::HoldFirst() {
  size_t n = strnlen(state_.lexeme, sizeof heldSpelling_ - 1);
  std::memcpy(heldSpelling_, state_.lexeme, n);
  heldSpelling_[n] = 0;
  return Position();
}

void Scanner::HandOutFirst(const TokenPosition& first) {
  // The look-ahead's position has to be saved before MoveTo puts the columns back on the first
  // word.
  aheadPosition_ = Position();
  MoveTo(first);
  spellingHeld_ = true;
}

uint16_t Scanner::NextCode(bool labelWanted, TokenSource& reporter) {
  spellingHeld_ = false;
  // Nothing has been scanned since the look-ahead, so state_ still holds this token's text, type
  // and value; only the columns need moving forward again.
  if (readAhead_ != 0) {
    uint16_t code = readAhead_;
    readAhead_ = 0;
    MoveTo(aheadPosition_);
    return code;
  }
  return Classify(labelWanted, reporter);
}

uint16_t Scanner::Classify(bool labelWanted, TokenSource& reporter) {
  if (endOfSource_) return TK_END_OF_LINE;
  const char* lexeme = root_ ? ScanLexeme(root_, labelWanted) : nullptr;
  if (root_ == nullptr && openDiagnostic_ == 0) openDiagnostic_ = ERR_OUT_OF_MEMORY;
  if (lexeme == nullptr) {
    endOfSource_ = true;
    // Reported once: endOfSource_ makes later calls return at the top, and each of them yields a
    // line end.
    int16_t pending = state_.pendingDiagnostic ? state_.pendingDiagnostic : openDiagnostic_;
    openDiagnostic_ = 0;
    if (pending) reporter.ReportError(pending);
    return TK_END_OF_LINE;
  }
  if (state_.pendingDiagnostic) reporter.ReportError(state_.pendingDiagnostic);

  if (lexeme[0] == '\n') return TK_END_OF_LINE;
  // This test comes before the one for an empty lexeme, because the literal "" is empty too. The
  // number scanners leave the lexeme empty as their mark, so after this line an empty one means a
  // number.
  if (state_.tokenType == TT_STRING) return TK_STRING;
  if (lexeme[0] == 0) return TK_NUMBER;
  // Digits survive in a lexeme only when ScanLexeme read them as a label; an ordinary number has
  // left through the empty lexeme.
  if (IsDigit(lexeme[0])) return TK_LABEL;
  size_t length = std::strlen(lexeme);
  // ScanName leaves the colon on a label, so AGAIN: becomes the label AGAIN. The first condition
  // keeps a lone colon out.
  if (lexeme[0] != ':' && lexeme[length - 1] == ':') {
    state_.lexeme[length - 1] = 0;
    return TK_LABEL;
  }
  // A suffix makes the word a name even when it is spelled like a keyword: NEXT% is a name, NEXT
  // is not.
  if (state_.tokenType != TT_VOID) return TK_NAME;

  uint16_t code = LookupKeyword(lexeme);
  switch (code) {
    case TK_NONE:
      break;
    case TK_SINGLE:
      reporter.ReportError(WARN_SINGLE_AS_DOUBLE);
      return TK_DOUBLE;
    case TK_LINE: {
      // The inner Classify overwrites the lexeme and the columns, so both are saved first and the
      // columns put back afterwards. LINE followed by INPUT becomes one token; otherwise the
      // second token waits in readAhead_.
      TokenPosition first = HoldFirst();
      uint16_t next = Classify(false, reporter);
      HandOutFirst(first);
      if (next == TK_INPUT) return TK_LINE_INPUT;
      // Handed out (and recorded) by the next call.
      readAhead_ = next;
      return TK_LINE;
    }
    case TK_END: {
      TokenPosition first = HoldFirst();
      uint16_t next = Classify(false, reporter);
      HandOutFirst(first);
      switch (next) {
        case TK_DEF:
          return TK_END_DEF;
        case TK_FUNCTION:
          return TK_END_FUNCTION;
        case TK_IF:
          return TK_END_IF;
        case TK_SELECT:
          return TK_END_SELECT;
        case TK_SUB:
          return TK_END_SUB;
        case TK_CLASS:
          return TK_END_CLASS;
        case TK_TYPE:
          return TK_END_TYPE;
        default:
          // For END alone on a line, the token waiting here is the line end.
          readAhead_ = next;
          return TK_END;
      }
    }
    default:
      return code;
  }
  if (IsLetter(lexeme[0]) || lexeme[0] == '_') return TK_NAME;
  uint8_t first = uint8_t(lexeme[0]);
  if (first >= 128) {
    // Bytes above 127 belong to no class; as token codes they would read
    // as keywords.
    state_.SetMessageArgument(lexeme);
    reporter.ReportError(ERR_BAD_SYMBOL);
    return '?';
  }
  // Other single characters are their own codes, so an opening parenthesis gives 40. Two-character
  // operators were found in the keyword table.
  return first;
}

const char* Scanner::ScanLexeme(SourceFile* file, bool labelWanted) {
  if (file->child != nullptr) {
    // The innermost open include is read first. A null result means it is exhausted, and the file
    // that included it resumes.
    if (const char* lexeme = ScanLexeme(file->child, labelWanted)) return lexeme;
    CloseSourceFile(file->child);
    file->child = nullptr;
    // The include's lines have overwritten the shared state_.line, so the including file must go
    // on with a fresh line.
    file->position = nullptr;
    ListSourceHeader(*file);
  }
  tokenFile_ = file;
  state_.tokenType = TT_VOID;
  state_.pendingDiagnostic = 0;
  state_.optionChange = false;
  state_.libraryName[0] = 0;
  state_.lexeme[0] = 0;

  bool firstOfLine = false;
  if (file->position == nullptr) {
    if (!ReadSourceLine(*file, state_)) return nullptr;
    // True only in the call that read the line, which limits line numbers and name labels to its
    // first token.
    firstOfLine = true;
    if (Job().options.listFlag && Job().listFile) {
      std::fprintf(static_cast<FILE*>(Job().listFile), "%4d: %s\n", file->line, state_.line);
    }
  }
  const char* p = file->position;
  while (IsBlank(*p)) ++p;
  file->column = uint16_t(p - state_.line + 1);
  char c = *p;
  if (c == 0) return EndOfLine(file, p);

  // In 10 PRINT the digits open the line and form a label; after GOTO the caller asks for one
  // through labelWanted. Elsewhere digits go to ScanNumber.
  if (IsDigit(c) && (labelWanted || firstOfLine)) {
    int n = 0;
    while (IsDigit(*p)) {
      if (n < LEXEME_CAPACITY) state_.lexeme[n++] = *p;
      ++p;
    }
    state_.lexeme[n] = 0;
    return Finish(file, p, labelWanted);
  }
  if (IsLetter(c) || c == '_') return ScanName(file, p, firstOfLine);
  if (IsDigit(c) || (c == '.' && IsDigit(p[1]))) return ScanNumber(file, p);
  if (c == '&') return ScanRadixNumber(file, p);
  if (c == '"') return ScanString(file, p);

  state_.lexeme[0] = c;
  state_.lexeme[1] = 0;
  ++p;
  // The two characters must touch: <= is one token, while < = with a blank between them stays two.
  if ((c == '<' && (*p == '=' || *p == '>')) || (c == '>' && *p == '=')) {
    state_.lexeme[1] = *p++;
    state_.lexeme[2] = 0;
  }
  return Finish(file, p, labelWanted);
}

const char* Scanner::EndOfLine(SourceFile* file, const char* at) {
  file->column = uint16_t(at - state_.line + 1);
  // A null position makes the next ScanLexeme call on this file read a new line.
  file->position = nullptr;
  state_.lexeme[0] = '\n';
  state_.lexeme[1] = 0;
  return state_.lexeme;
}

const char* Scanner::Finish(SourceFile* file, const char* p, bool labelWanted) {
  file->position = state_.line + (p - state_.line);
  const char* lexeme = state_.lexeme;
  // Only the whole word REM counts, so REMARK stays a name, and so does REM$ because of its suffix
  // type. TT_STRING is accepted since words carry it while type suffixes are off.
  bool comment = (lexeme[0] == '\'' && lexeme[1] == 0) ||
                 (std::strcmp(lexeme, "REM") == 0 &&
                  (state_.tokenType == TT_VOID || state_.tokenType == TT_STRING));
  if (comment) return ScanComment(file, p, labelWanted);
  return lexeme;
}

const char* Scanner::ScanName(SourceFile* file, const char* p, bool firstOfLine) {
  int n = 0;
  while (IsNameChar(*p)) {
    // Characters past the fortieth are consumed but not stored; left in the line, they would be
    // scanned as another token.
    if (n < NAME_CAPACITY) {
      state_.lexeme[n++] = *p;
    } else {
      state_.pendingDiagnostic = WARN_NAME_TOO_LONG;
    }
    ++p;
  }
  state_.lexeme[n] = 0;
  if (!state_.typeSuffixes) {
    // DATA items: the text as written.
    state_.tokenType = TT_STRING;
    return Finish(file, p, false);
  }
  bool label = false;
  // The suffix is consumed and survives only as the type: A$ gives the lexeme A with
  // TT_STRING_NAME.
  switch (*p) {
    case '%':
      state_.tokenType = TT_INTEGER;
      ++p;
      break;
    case '&':
      state_.tokenType = TT_LONG;
      ++p;
      break;
    case '#':
      state_.tokenType = TT_DOUBLE;
      ++p;
      break;
    case '$':
      state_.tokenType = TT_STRING_NAME;
      ++p;
      break;
    case '!':
      state_.tokenType = TT_DOUBLE;
      state_.pendingDiagnostic = WARN_SINGLE_AS_DOUBLE;
      ++p;
      break;
    case ':': {
      if (!firstOfLine) break;
      char upper[NAME_CAPACITY + 1];
      // The lexeme is still in its written case here, while keywords are matched in upper case, so
      // a copy is converted for the lookups.
      std::memcpy(upper, state_.lexeme, size_t(n) + 1);
      UpperCase(upper);
      // A keyword or a known procedure is the statement itself (DO: ...).
      if (IsKnownProcedure(upper) || LookupKeyword(upper) != TK_NONE) break;
      label = true;
      ++p;
      break;
    }
    default:
      break;
  }
  UpperCase(state_.lexeme);
  if (label) {
    // The colon tells Classify that this is a label, and Classify removes it again.
    state_.lexeme[n] = ':';
    state_.lexeme[n + 1] = 0;
  } else if (state_.constantSubstitution) {
    ConstantValue constant;
    if (FindConstant(state_.lexeme, constant)) {
      // Saves the constant's name before its value takes over the lexeme.
      HoldFirst();
      spellingHeld_ = true;
      if (constant.isString) {
        const char* text = constant.text ? constant.text : "";
        size_t length = std::strlen(text);
        if (length > size_t(LEXEME_CAPACITY)) length = LEXEME_CAPACITY;
        std::memcpy(state_.lexeme, text, length);
        state_.lexeme[length] = 0;
        state_.tokenType = TT_STRING;
      } else {
        state_.tokenValue = constant.value;
        state_.tokenType = constant.type;
        state_.lexeme[0] = 0;
      }
      file->position = state_.line + (p - state_.line);
      // Returns without Finish, so a constant whose text is REM or a single apostrophe does not
      // start a comment.
      return state_.lexeme;
    }
  }
  return Finish(file, p, false);
}

const char* Scanner::ScanNumber(SourceFile* file, const char* p) {
  state_.tokenType = TT_DOUBLE;
  char text[LEXEME_CAPACITY + 1];
  int n = 0;
  int points = 0, exponents = 0;
  auto put = [&](char c) {
    if (n < LEXEME_CAPACITY) text[n++] = c;
  };
  // Builds a plain text for the conversion: D becomes E and a plus sign is dropped, so 1.5D+3
  // turns into 1.5E3 and gives 1500. A repeated point or exponent letter is swallowed and reported
  // below; 1.2.3 yields 1.23 with an error.
  for (;;) {
    char c = Upper(*p);
    if (IsDigit(c)) {
      put(c);
    } else if (c == '.') {
      if (points++ == 0) put(c);
    } else if (c == 'D' || c == 'E') {
      if (exponents++ == 0) {
        put('E');
        if (p[1] == '+') {
          ++p;
        } else if (p[1] == '-') {
          put('-');
          ++p;
        }
      }
    } else {
      break;
    }
    ++p;
  }
  text[n] = 0;
  if (points > 1 || exponents > 1) {
    state_.SetMessageArgument(".");
    state_.pendingDiagnostic = ERR_BAD_NUMBER_CHAR;
  }
  bool overflow = false;
  double value = DecimalValue(text, overflow);
  if (overflow) state_.pendingDiagnostic = ERR_OVERFLOW;
  // A suffix changes the value, not the type, which stays TT_DOUBLE. With % or & the value is
  // clamped to the range and then cut toward zero, so 2.7% gives 2.
  switch (*p) {
    case '%':
      if (value < INTEGER_LOWEST || value > INTEGER_HIGHEST) {
        value = value < 0 ? INTEGER_LOWEST : INTEGER_HIGHEST;
        state_.pendingDiagnostic = ERR_OVERFLOW;
      }
      value = std::trunc(value);
      ++p;
      break;
    case '&':
      if (value < LONG_LOWEST || value > LONG_HIGHEST) {
        value = value < 0 ? LONG_LOWEST : LONG_HIGHEST;
        state_.pendingDiagnostic = ERR_OVERFLOW;
      }
      value = std::trunc(value);
      ++p;
      break;
    case '!':
      if (value > 3.402823e+38) value = 3.402823e+38;
      if (value < -3.402823e+38) value = -3.402823e+38;
      state_.pendingDiagnostic = WARN_SINGLE_AS_DOUBLE;
      ++p;
      break;
    case '#':
      ++p;
      break;
    default:
      break;
  }
  state_.tokenValue = value;
  state_.lexeme[0] = 0;
  file->position = state_.line + (p - state_.line);
  return state_.lexeme;
}

const char* Scanner::ScanRadixNumber(SourceFile* file, const char* p) {
  ++p;  // '&'
  char selector = Upper(*p);
  // The check keeps the pointer on the terminating zero when the ampersand ends the line.
  if (*p) ++p;
  uint32_t base = 16;
  int maxDigits = 8;
  if (selector == 'O') {
    base = 8;
    maxDigits = 11;
  } else if (selector != 'H') {
    char argument[2] = {selector, 0};
    state_.SetMessageArgument(argument);
    state_.pendingDiagnostic = ERR_BAD_NUMBER_CHAR;
  }
  uint32_t value = 0;
  int digits = 0;
  bool full = false;
  // Takes in letters that are no digits of the base too, so that a faulty literal is consumed
  // whole and not split into a number and a name.
  while (IsLetter(*p) || IsDigit(*p)) {
    char c = Upper(*p++);
    if (full) continue;
    uint32_t digit = IsDigit(c) ? uint32_t(c - '0') : uint32_t(c - 'A' + 10);
    if (digit >= base) {
      state_.pendingDiagnostic = ERR_BAD_NUMBER_CHAR;
      continue;
    }
    if (++digits > maxDigits) {
      state_.pendingDiagnostic = ERR_OVERFLOW;
      // Later digits are read but ignored: &H123456789 keeps the value of its first eight digits
      // and reports an overflow. Leading zeros count as digits.
      full = true;
      continue;
    }
    value = value * base + digit;
  }
  if (*p == '&') ++p;
  state_.tokenType = TT_DOUBLE;
  // The 32 bits are read as a signed number, so &HFFFFFFFF gives -1 and &HFFFF gives 65535.
  state_.tokenValue = double(int32_t(value));
  state_.lexeme[0] = 0;
  file->position = state_.line + (p - state_.line);
  return state_.lexeme;
}

const char* Scanner::ScanString(SourceFile* file, const char* p) {
  ++p;  // opening quote
  int n = 0;
  for (;;) {
    if (*p == 0) {
      state_.SetMessageArgument("\"");
      state_.pendingDiagnostic = ERR_EXPECTED;
      break;
    }
    if (*p == '"') {
      // A doubled quote stands for one quote character: "a""b" gives a"b. A single quote ends the
      // literal, and a missing one ends it at the end of the line with an error.
      if (p[1] != '"') {
        ++p;
        break;
      }
      ++p;
    }
    if (n < LEXEME_CAPACITY) state_.lexeme[n++] = *p;
    ++p;
  }
  state_.lexeme[n] = 0;
  state_.tokenType = TT_STRING;
  // Finish is bypassed here because it would take the literal "REM" for a comment.
  file->position = state_.line + (p - state_.line);
  return state_.lexeme;
}

const char* Scanner::ScanComment(SourceFile* file, const char* p, bool labelWanted) {
  while (IsBlank(*p)) ++p;
  char word[16] = {};
  if (*p == '$') {
    ++p;
    int n = 0;
    while (IsLetter(*p)) {
      if (n < int(sizeof word) - 1) word[n++] = Upper(*p);
      ++p;
    }
    word[n] = 0;
  }
  bool include = std::strcmp(word, "INCLUDE") == 0;
  bool library = std::strcmp(word, "LIBRARY") == 0;
  if ((include || library) && *p == ':') {
    const char* open = std::strchr(p, '\'');
    if (open != nullptr) {
      const char* start = open + 1;
      const char* end = std::strchr(start, '\'');
      // Without a closing quote the name runs to the end of the line. It fits the buffer either
      // way, being part of a line of at most 255 characters.
      size_t length = end ? size_t(end - start) : std::strlen(start);
      if (length > 0) {
        char name[LINE_CAPACITY + 1];
        std::memcpy(name, start, length);
        name[length] = 0;
        // The depth limit also stops a file that includes itself.
        if (include && file->depth >= MAX_INCLUDE_DEPTH) {
          state_.SetMessageArgument(name);
          state_.pendingDiagnostic = ERR_FILE_NOT_FOUND;
        } else if (include) {
          SourceFile* child = OpenSourceFile(name, nullptr, nullptr, state_);
          if (child != nullptr && state_.pendingDiagnostic == 0) {
            child->depth = uint16_t(file->depth + 1);
            child->placeName = KeepPlaceName(child->path);
            file->child = child;
            // Drops the rest of the INCLUDE line, which yields no line end of its own. The call
            // below then enters the new child, and this file later resumes with its next line.
            file->position = nullptr;
            return ScanLexeme(file, labelWanted);
          }
          CloseSourceFile(child);
        } else {
          std::memcpy(state_.libraryName, name, length + 1);
          // Tells the token source to write a library record ahead of the line end returned below.
          state_.optionChange = true;
          RegisterLibrary(name);
        }
      }
    }
  } else if (std::strcmp(word, "NONVIRTUAL") == 0) {
    // The job's options change first, because the options record written after the scan reads them
    // from there.
    Job().options.virtualDefault = 0;
    state_.optionChange = true;
  }
  return EndOfLine(file, state_.line + std::strlen(state_.line));
}

}  // namespace mirel
