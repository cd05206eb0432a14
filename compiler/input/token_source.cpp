/*
 * Implements the two-deep push-back stack the token sources share, plus do-nothing defaults for
 * operations a source need not support. Codes come back last in, first out, and one of them may
 * carry its own text, type, value and position.
 */
#include "compiler/input/token_source.h"

#include <cstdio>

#include "compiler/driver/compile_job.h"

namespace mirel {

TokenSource::~TokenSource() = default;

uint16_t TokenSource::LineNumber() { return 0; }
void TokenSource::EnableTypeSuffixes(bool) {}
void TokenSource::DefineStringConstant(const char*, const char*) {}
void TokenSource::DefineNumericConstant(const char*, double, int16_t) {}
void TokenSource::EnableConstantSubstitution(bool) {}

void TokenSource::PushToken(uint16_t code) {
  if (pushedCount_ >= 2) {
    SetErrorText("PUSHTOKEN");
    ReportError(ERR_COMPILER_INTERNAL);
    return;
  }
  pushed_[pushedCount_++] = code;
}

uint16_t TokenSource::PeekToken(bool labelWanted) {
  if (pushedCount_ == 0) PushToken(NextToken(labelWanted));
  return pushed_[pushedCount_ - 1];
}

void TokenSource::PushToken(const Token& token) {
  uint16_t before = pushedCount_;
  PushToken(token.code);
  if (pushedCount_ == before) return;
  // Remembers the depth at which the record sits. After a peek the count is 1, this push makes it
  // 2, and the pop at count 2 brings the record back before the peeked token.
  restoredSlot_ = pushedCount_;
  std::snprintf(restoredText_, sizeof restoredText_, "%s", token.text != nullptr ? token.text : "");
  restoredType_ = token.type;
  restoredValue_ = token.value;
  restoredColumn_ = token.column;
  displacedColumn_ = column_;
  restoredPlace_ = token.place;
  displacedPlace_ = place_;
}

bool TokenSource::PopPushedToken(uint16_t& code) {
  // The record stops being current, so the position of the last scanned token returns; after a
  // peek, that is the token popped next.
  if (restored_) {
    column_ = displacedColumn_;
    place_ = displacedPlace_;
  }
  restored_ = false;
  if (pushedCount_ == 0) return false;
  if (restoredSlot_ == pushedCount_) {
    restored_ = true;
    restoredSlot_ = 0;
    column_ = restoredColumn_;
    place_ = restoredPlace_;
  }
  code = pushed_[--pushedCount_];
  endOfStatement_ = endsStatement(code);
  lastCode_ = code;
  return true;
}

Token TokenSource::CurrentToken() {
  return {lastCode_, TokenType(), TokenText(), TokenValue(), LineNumber(), column_, place_};
}

}  // namespace mirel
