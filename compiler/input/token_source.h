// The compiler's input object: every part of the compiler reads tokens and
// reports diagnostics through the job's one TokenSource. TextTokenSource
// scans source text and records the token stream; StreamTokenSource replays
// a recorded stream.
#pragma once
#include <cstdint>

#include "compiler/driver/diagnostic.h"
#include "compiler/scanner/token_codes.h"
#include "platform/heap_memory.h"

namespace mirel {

// Token type codes: the data type numbering (0 INTEGER, 1 LONG, 3 DOUBLE,
// 4 name with '$', 5 string literal, 8 no suffix / keyword / operator).
enum TokenTypeCode : int16_t {
  TT_INTEGER = 0,
  TT_LONG = 1,
  TT_DOUBLE = 3,
  TT_STRING_NAME = 4,
  TT_STRING = 5,
  TT_VOID = 8,
};

// Snapshot of the current token and its position (line and column as
// ReportError would attach them).
struct Token {
  uint16_t code;
  int16_t type;
  const char* text;  // valid until the next NextToken
  double value;
  uint16_t line;
  uint16_t column;
  SourcePlace place;  // where it is, in an INCLUDE file too
};

// A token the current statement has read, kept so that a diagnostic about
// it can point at it and notes can tell what the statement began with.
struct SeenToken {
  uint16_t code;
  char text[41];  // as written (cut to 40 characters)
  uint16_t line;  // in the main source
  uint16_t column;
  SourcePlace place;
};
constexpr int SEEN_TOKEN_CAPACITY = 16;

class TokenSource : public corekit::HeapObject {
 public:
  // The 13 virtual operations, in slot order.
  virtual ~TokenSource();
  // Next token code; labelWanted reads a leading run of digits as a label.
  // Returns a pushed-back token first.
  virtual uint16_t NextToken(bool labelWanted) = 0;
  // NUL-terminated text of the current token; never null.
  virtual const char* TokenText() = 0;
  virtual int16_t TokenType() = 0;
  virtual void SetTokenType(int16_t type) = 0;
  virtual double TokenValue() = 0;
  // Argument of the next diagnostic (its "%s"); at most 40 characters kept.
  virtual void SetErrorText(const char* text) = 0;
  // Line in the main source (0 when replaying a stream).
  virtual uint16_t LineNumber();
  virtual void EnableTypeSuffixes(bool on);
  virtual void DefineStringConstant(const char* name, const char* text);
  virtual void DefineNumericConstant(const char* name, double value, int16_t type);
  virtual void EnableConstantSubstitution(bool on);
  // Codes below FIRST_WARNING are errors, FIRST_WARNING and above warnings. Only the first
  // error of a statement is passed on; warnings always are.
  virtual void ReportError(int16_t code) = 0;

  // At most two tokens can be pushed back; a third reports ERR_COMPILER_INTERNAL.
  void PushToken(uint16_t code);
  uint16_t PeekToken(bool labelWanted);
  // Hands back a token read before a PeekToken with its own text, type,
  // value and column: it is read again first, then the peeked token.
  void PushToken(const Token& token);
  bool AtEndOfStatement() const { return endOfStatement_; }
  bool AtEndOfSource() const { return endOfSource_; }
  bool StatementErrorReported() const { return statementError_; }
  void ClearStatementError() { statementError_ = false; }
  // Column of the current token in the main source (0 when replaying).
  uint16_t ColumnNumber() const { return column_; }
  // The current token as one record; `code` is the last code handed out.
  Token CurrentToken();
  // Where the current token is, in an INCLUDE file too.
  const SourcePlace& Place() const { return place_; }

  // The tokens the current statement has read so far, first to last (the
  // first SEEN_TOKEN_CAPACITY of them); none when replaying a stream.
  int StatementTokenCount() const { return seenCount_; }
  const SeenToken& StatementToken(int index) const { return seen_[index]; }

 protected:
  TokenSource() = default;
  TokenSource(const TokenSource&) = delete;
  TokenSource& operator=(const TokenSource&) = delete;

  // Pops a pushed-back token into `code`; false when the stack is empty.
  bool PopPushedToken(uint16_t& code);

  bool endOfSource_ = false;
  bool endOfStatement_ = true;
  bool statementError_ = false;
  uint16_t pushed_[2] = {0, 0};
  uint16_t pushedCount_ = 0;
  // The token handed back with its record: it sits in pushed_ below
  // restoredSlot_ (0: none); restored_ is set while it is the current token,
  // whose text, type and value the sources then give from here.
  bool restored_ = false;
  uint16_t restoredSlot_ = 0;
  char restoredText_[256] = {};
  int16_t restoredType_ = TT_VOID;
  double restoredValue_ = 0.0;
  uint16_t restoredColumn_ = 0;
  uint16_t displacedColumn_ = 0;  // the column of the last token scanned
  uint16_t lastCode_ = 0;
  uint16_t column_ = 0;
  SourcePlace place_{};
  SourcePlace restoredPlace_{};
  SourcePlace displacedPlace_{};
  SeenToken seen_[SEEN_TOKEN_CAPACITY] = {};
  int seenCount_ = 0;
};

}  // namespace mirel
