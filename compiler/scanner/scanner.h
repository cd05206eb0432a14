// The tokenizer: turns the characters of the current source line into
// lexemes (ScanLexeme) and lexemes into token codes (NextCode), reading the
// main source and the files its INCLUDE metacommands name.
#pragma once
#include <cstdint>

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

  ScanState state_;
  SourceFile* root_ = nullptr;
  int16_t openDiagnostic_ = 0;  // from opening the main source, for the first token
  uint16_t readAhead_ = 0;      // token read after END or LINE, handed out next
  bool endOfSource_ = false;
};

}  // namespace mirel
