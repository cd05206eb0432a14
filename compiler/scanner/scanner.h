// The tokenizer: turns the characters of the current source line into
// lexemes (ScanLexeme) and lexemes into token codes (NextCode), reading the
// main source and the files its INCLUDE metacommands name.
#pragma once
#include <cstdint>

#include "compiler/driver/diagnostic.h"
#include "compiler/input/source_file.h"
#include "compiler/scanner/scan_state.h"

namespace mirel {

class TokenSource;

class Scanner {
 public:
  Scanner() = default;
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // Opens the main source (see OpenSourceFile). A file that cannot be opened
  // is reported with the first token and the source counts as empty.
  void OpenMain(const char* name, const char* openName, const char* text);

  // Next token code: 211 for every call once the source is exhausted.
  // Diagnostics of the scan go to `reporter`.
  uint16_t NextCode(bool labelWanted, TokenSource& reporter);

  // One raw lexeme from the innermost file below `file`; null when the chain
  // has no more lines.
  const char* ScanLexeme(SourceFile* file, bool labelWanted);

  ScanState& state() { return state_; }
  const ScanState& state() const { return state_; }
  // Position of the current token in the main source.
  uint16_t line() const { return root_ ? root_->line : 0; }
  uint16_t column() const { return root_ ? root_->column : 0; }
  // Position of the current token in the file it comes from (an INCLUDE
  // file's name stays valid for the scanner's life).
  SourcePlace place() const;
  // True when the token after the current one is '=', seen without
  // scanning it (or read ahead already).
  bool EqualsFollows() const;
  // The current token as written: for LINE and END their own word, though
  // the lexeme already holds the token read after them; for a constant its
  // name, though the lexeme holds its value.
  const char* Spelling() const { return spellingHeld_ ? heldSpelling_ : state_.lexeme; }
  bool atEndOfSource() const { return endOfSource_; }

 private:
  uint16_t Classify(bool labelWanted, TokenSource& reporter);
  const char* EndOfLine(SourceFile* file, const char* at);
  const char* ScanName(SourceFile* file, const char* p, bool firstOfLine);
  const char* ScanNumber(SourceFile* file, const char* p);
  const char* ScanRadixNumber(SourceFile* file, const char* p);
  const char* ScanString(SourceFile* file, const char* p);
  // A comment or metacommand: the rest of the line after `p`.
  const char* ScanComment(SourceFile* file, const char* p, bool labelWanted);
  const char* Finish(SourceFile* file, const char* p, bool labelWanted);

  // Keeps an include's path for the places that name it; null when memory runs out.
  const char* KeepPlaceName(const char* path);

  ScanState state_;
  SourceFile* root_ = nullptr;
  SourceFile* tokenFile_ = nullptr;  // the file the current token was scanned from
  // Where a token stands: LINE and END read the next token before they are
  // handed out, and each keeps its own position.
  struct TokenPosition {
    SourceFile* file;
    uint16_t column;      // in that file
    uint16_t rootColumn;  // in the main source
  };
  TokenPosition Position() const;
  void MoveTo(const TokenPosition& position);
  TokenPosition aheadPosition_{};
  char heldSpelling_[NAME_CAPACITY + 1] = {};
  bool spellingHeld_ = false;
  // Keeps the word of LINE or END and where it stands before the token
  // after it is read; HandOutFirst goes back to it.
  TokenPosition HoldFirst();
  void HandOutFirst(const TokenPosition& first);
  struct PlaceName {
    PlaceName* next;
    char text[1];
  };
  PlaceName* placeNames_ = nullptr;
  int16_t openDiagnostic_ = 0;  // from opening the main source, for the first token
  uint16_t readAhead_ = 0;      // token read after END or LINE, handed out next
  bool endOfSource_ = false;
};

}  // namespace mirel
