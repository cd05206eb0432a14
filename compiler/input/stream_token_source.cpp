/*
 * Replays recorded bytes as tokens: the first byte of an item decides what follows it, and the
 * token's text, type and value stay in members until the next item is read. Options records and
 * library names act on the job as they are met and yield no token. Texts pass through one reader,
 * which converts them once an options record has named a character set other than the current one.
 * An item that runs past the stream's end empties the source, so reading ends there.
 */
#include "compiler/input/stream_token_source.h"

#include <charconv>
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "compiler/input/stream_format.h"
#include "compiler/scanner/scanner_symbols.h"
#include "platform/charset.h"

namespace mirel {

// A null stream counts as empty whatever `length` says, so the first read finds the end of the
// source.
StreamTokenSource::StreamTokenSource(const unsigned char* stream, uint32_t length)
    : read_(stream), left_(stream ? length : 0) {
  currentCharset_ = uint16_t(corekit::systemCharset());
  recordedCharset_ = currentCharset_;
}

void StreamTokenSource::SetErrorText(const char* text) {
  if (text == nullptr) text = "";
  size_t n = std::strlen(text);
  if (n > 40) n = 40;
  std::memcpy(messageArgument_, text, n);
  messageArgument_[n] = 0;
}

// After one error, further errors are dropped while statementError_ stays set; warnings still
// pass.
void StreamTokenSource::ReportError(int16_t code) {
  if (statementError_ && code < FIRST_WARNING) return;
  DeliverDiagnostic(code, messageArgument_, 0, 0);
  if (code < FIRST_WARNING) statementError_ = true;
}

uint16_t StreamTokenSource::Damaged() {
  text_[0] = 0;
  left_ = 0;
  endOfSource_ = true;
  endOfStatement_ = true;
  ReportError(ERR_BAD_MODULE);
  lastCode_ = TK_END_OF_LINE;
  return TK_END_OF_LINE;
}

bool StreamTokenSource::ReadText() {
  if (left_ == 0) return false;
  // The length byte is at most 255, so the text and its NUL fit the 256 bytes of text_.
  uint32_t n = *read_++;
  --left_;
  // A text may end exactly at the end of the stream (a LIBRARY metacommand
  // on the last line leaves the stream that way).
  if (n > left_) return false;
  std::memcpy(text_, read_, n);
  text_[n] = 0;
  read_ += n;
  left_ -= n;
  if (recordedCharset_ != currentCharset_ && n > 0) {
    corekit::CoreString converted;
    if (!corekit::convertCharset({text_, n}, recordedCharset_, currentCharset_, converted)) {
      return true;  // out of memory: the text stays as recorded
    }
    // Converted text need not keep its recorded length, so it is cut again to LEXEME_CAPACITY.
    size_t length = converted.length() < LEXEME_CAPACITY ? converted.length() : LEXEME_CAPACITY;
    std::memcpy(text_, converted.chars(), length);
    text_[length] = 0;
  }
  return true;
}

bool StreamTokenSource::ReadName() { return ReadText() && text_[0] != '@'; }

// The label flag is ignored because labels are recorded under their own code, TK_LABEL.
uint16_t StreamTokenSource::NextToken(bool) {
  uint16_t code;
  if (PopPushedToken(code)) return code;
  for (;;) {
    if (left_ == 0) {
      endOfSource_ = true;
      endOfStatement_ = true;
      lastCode_ = TK_END_OF_LINE;
      return TK_END_OF_LINE;
    }
    uint8_t first = *read_++;
    --left_;
    endOfStatement_ = endsStatement(first);
    switch (first) {
      case STREAM_NUMBER_INTEGER:
      case STREAM_NUMBER_LONG:
      case STREAM_NUMBER_DOUBLE: {
        if (!ReadText()) return Damaged();
        double value = 0;
        // value_ stays 0 when the text does not parse as a number.
        std::from_chars(text_, text_ + std::strlen(text_), value);
        value_ = value;
        type_ = first == STREAM_NUMBER_INTEGER ? TT_INTEGER
                : first == STREAM_NUMBER_LONG  ? TT_LONG
                                               : TT_DOUBLE;
        // Like the scanner, a number token has no text.
        text_[0] = 0;
        code = TK_NUMBER;
        break;
      }
      case STREAM_LIBRARY:
        if (!ReadText()) return Damaged();
        RegisterLibrary(text_);
        continue;
      case STREAM_NAME_INTEGER:
      case STREAM_NAME_LONG:
      case STREAM_NAME_DOUBLE:
      case STREAM_NAME_STRING:
        if (!ReadName()) return Damaged();
        type_ = first == STREAM_NAME_INTEGER  ? TT_INTEGER
                : first == STREAM_NAME_LONG   ? TT_LONG
                : first == STREAM_NAME_DOUBLE ? TT_DOUBLE
                                              : TT_STRING_NAME;
        code = TK_NAME;
        break;
      case STREAM_OPTIONS:
        // All six values must be present before the first is read, so a truncated record changes
        // no option.
        if (left_ < uint32_t(STREAM_OPTIONS_SIZE)) return Damaged();
        Job().options.lineNumbers = read_[0];
        Job().options.warningLevel = read_[1];
        Job().options.virtualDefault = read_[2];
        Job().options.layoutOption = read_[3];
        // Only the high byte was recorded: 8 gives a stack size of 2048.
        Job().options.stackSize = uint16_t(read_[4] << 8);
        recordedCharset_ = read_[5];
        read_ += STREAM_OPTIONS_SIZE;
        left_ -= STREAM_OPTIONS_SIZE;
        continue;
      case TK_STRING:
        if (!ReadText()) return Damaged();
        type_ = TT_STRING;
        code = TK_STRING;
        break;
      case TK_NAME:
      case TK_LABEL:
        if (!ReadName()) return Damaged();
        type_ = TT_VOID;
        code = first;
        break;
      default:
        // Here the first byte is itself the token code; clearing the text keeps an earlier name
        // from showing through.
        type_ = TT_VOID;
        text_[0] = 0;
        code = first;
        break;
    }
    lastCode_ = code;
    return code;
  }
}

}  // namespace mirel
