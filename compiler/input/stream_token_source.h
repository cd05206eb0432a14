// TokenSource that replays the token stream recorded in a program image, so
// that a program can be compiled again without its source text.
#pragma once
#include <cstdint>

#include "compiler/input/token_source.h"

namespace mirel {

class StreamTokenSource final : public TokenSource {
 public:
  // The bytes are only read, never freed; they must outlive the source.
  StreamTokenSource(const unsigned char* stream, uint32_t length);

  uint16_t NextToken(bool labelWanted) override;
  const char* TokenText() override { return restored_ ? restoredText_ : text_; }
  int16_t TokenType() override { return restored_ ? restoredType_ : type_; }
  void SetTokenType(int16_t type) override { (restored_ ? restoredType_ : type_) = type; }
  double TokenValue() override { return restored_ ? restoredValue_ : value_; }
  void SetErrorText(const char* text) override;
  void ReportError(int16_t code) override;

 private:
  // A damaged stream: ERR_BAD_MODULE once, and the source counts as exhausted.
  uint16_t Damaged();
  // Reads a length byte and its characters into text_; false when they run
  // past the end of the stream.
  bool ReadText();
  // ReadText for a name or label. A leading '@' marks the compiler's own
  // temporaries and statement helpers, which the scanner never yields: a
  // stream naming one is damaged (such a variable would be taken for a
  // temporary and its string never released).
  bool ReadName();

  const unsigned char* read_;
  uint32_t left_;
  char text_[256] = {};
  int16_t type_ = 3;
  double value_ = 0.0;
  char messageArgument_[41] = {};
  uint16_t recordedCharset_;
  uint16_t currentCharset_;
};

}  // namespace mirel
