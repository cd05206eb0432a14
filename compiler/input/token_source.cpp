/*
 * Supplies the do-nothing defaults of a token source and its pushback stack of two codes. Peeking
 * reads a token and leaves it on the stack, where the next pop finds it.
 */
#include "compiler/input/token_source.h"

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

bool TokenSource::PopPushedToken(uint16_t& code) {
  if (pushedCount_ == 0) return false;
  code = pushed_[--pushedCount_];
  // The popped token becomes the current one, so the statement flag must follow it and not a token
  // read ahead.
  endOfStatement_ = endsStatement(code);
  lastCode_ = code;
  return true;
}

Token TokenSource::CurrentToken() {
  return {lastCode_, TokenType(), TokenText(), TokenValue(), LineNumber(), column_};
}

}  // namespace mirel
