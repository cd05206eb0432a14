// TokenSource over BASIC source text: scans the main source and its
// includes, records every token handed out into the token stream, and writes
// the listing.
#pragma once
#include <cstdint>

#include "compiler/codegen/grow_buffer.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/scanner.h"

namespace mirel {

class TextTokenSource final : public TokenSource {
 public:
  // `name` is the source name as recorded and shown; `openName` (null: `name`)
  // is tried first when the file is opened; `text` the whole main source in
  // memory, or null to read the file line by line. Records an options record
  // as the first item of the stream.
  TextTokenSource(const char* name, const char* openName, const char* text);
  ~TextTokenSource() override;

  uint16_t NextToken(bool labelWanted) override;
  const char* TokenText() override { return restored_ ? restoredText_ : scanner_.state().lexeme; }
  int16_t TokenType() override { return restored_ ? restoredType_ : scanner_.state().tokenType; }
  void SetTokenType(int16_t type) override {
    (restored_ ? restoredType_ : scanner_.state().tokenType) = type;
  }
  double TokenValue() override { return restored_ ? restoredValue_ : scanner_.state().tokenValue; }
  void SetErrorText(const char* text) override { scanner_.state().SetMessageArgument(text); }
  uint16_t LineNumber() override { return scanner_.line(); }
  void EnableTypeSuffixes(bool on) override { scanner_.state().typeSuffixes = on; }
  void DefineStringConstant(const char* name, const char* text) override;
  void DefineNumericConstant(const char* name, double value, int16_t type) override;
  void EnableConstantSubstitution(bool on) override { scanner_.state().constantSubstitution = on; }
  void ReportError(int16_t code) override;

  // The token stream recorded so far.
  const unsigned char* Recording() const { return stream_.Data(); }
  uint16_t RecordingLength() const { return stream_.Length(); }
  // Hands the recording over (release it with std::free); the source keeps
  // an empty one.
  unsigned char* DetachRecording(uint16_t& length);

 private:
  // Keeps the token among the statement's (see StatementToken).
  void Remember(uint16_t code, bool statementStart);
  void Record(uint16_t code);
  void RecordOptions();
  void RecordText(uint8_t first, const char* text);

  Scanner scanner_;
  GrowBuffer stream_;           // grows in steps of 512 bytes; ERR_PROGRAM_TOO_BIG when full
  bool skipRecording_ = false;  // inside a CONST statement
  bool lastWasEndOfLine_ = false;
};

// Writes a number as the token stream keeps it: 15 significant digits, fixed
// notation unless the exponent calls for exponent notation, no trailing zeros
// or point; 17 digits when 15 would not give the same double back.
int FormatStreamNumber(double value, char* text, int capacity);

}  // namespace mirel

namespace mirel {

// The recording of the job's source when it is a TextTokenSource (null and
// length 0 for a replay); see TextTokenSource::DetachRecording.
unsigned char* DetachTokenRecording(TokenSource* source, uint16_t& length);

}  // namespace mirel
