/*
 * Scans BASIC source into tokens and keeps a compact byte recording of them as they are handed
 * out. NextToken serves pushed-back codes first, and those skip Remember and Record, so a token
 * read again is not recorded twice. A fresh token gets its position from the scanner, is
 * remembered for diagnostics and is then recorded. ReportError passes on one error until the
 * statement's error flag is cleared, and places it at the current token or at an earlier one it
 * concerns.
 */
#include "compiler/input/text_token_source.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "compiler/input/diagnostic_notes.h"
#include "compiler/input/stream_format.h"
#include "compiler/scanner/scanner_symbols.h"
#include "platform/charset.h"

namespace mirel {

int FormatStreamNumber(double value, char* text, int capacity) {
  // Fifteen digits are enough for 0.1. The sum 0.1 + 0.2 shows as 0.3 at 15 digits and reads back
  // as a different double, so the second pass writes 0.30000000000000004.
  for (int precision : {15, 17}) {
    // One byte stays free for the terminating zero. When neither precision fits, the result is the
    // text 0, so capacity must be at least 2.
    auto [end, error] =
        std::to_chars(text, text + capacity - 1, value, std::chars_format::general, precision);
    if (error != std::errc()) continue;
    *end = 0;
    double back = 0;
    std::from_chars(text, end, back);
    if (back == value || precision == 17) return int(end - text);
  }
  text[0] = '0';
  text[1] = 0;
  return 1;
}

TextTokenSource::TextTokenSource(const char* name, const char* openName, const char* text)
    : stream_(512, this) {
  scanner_.OpenMain(name, openName, text);
  RecordOptions();
}

TextTokenSource::~TextTokenSource() = default;

uint16_t TextTokenSource::NextToken(bool labelWanted) {
  uint16_t code;
  if (PopPushedToken(code)) return code;
  // endOfStatement_ still describes the previous token here, so it has to be read before this
  // token replaces it.
  bool statementStart = endOfStatement_;
  code = scanner_.NextCode(labelWanted, *this);
  endOfSource_ = scanner_.atEndOfSource();
  column_ = scanner_.column();
  place_ = scanner_.place();
  Remember(code, statementStart);
  Record(code);
  endOfStatement_ = endsStatement(code);
  lastCode_ = code;
  return code;
}

void TextTokenSource::Remember(uint16_t code, bool statementStart) {
  if (statementStart) seenCount_ = 0;
  if (seenCount_ >= SEEN_TOKEN_CAPACITY) return;
  SeenToken& seen = seen_[seenCount_++];
  seen.code = code;
  const char* lexeme = scanner_.Spelling();
  size_t n = strnlen(lexeme, sizeof seen.text - 1);
  std::memcpy(seen.text, lexeme, n);
  seen.text[n] = 0;
  seen.line = scanner_.line();
  seen.column = column_;
  seen.place = place_;
}

void TextTokenSource::Record(uint16_t code) {
  ScanState& state = scanner_.state();
  if (state.optionChange) {
    // Cleared at once because a token read ahead, as after END, is handed out without a new scan
    // and would otherwise write the same record twice.
    state.optionChange = false;
    if (state.libraryName[0] != 0) {
      RecordText(STREAM_LIBRARY, state.libraryName);
    } else {
      RecordOptions();
    }
  }
  // The token that ends a CONST statement is recorded although the statement is not. While
  // substitution is on, later uses of the constant arrive with its value already put in by the
  // scanner.
  if (endsStatement(code)) skipRecording_ = false;
  if (skipRecording_) return;
  if (code == TK_CONST) {
    skipRecording_ = true;
    return;
  }
  switch (code) {
    case TK_END_OF_LINE:
      // Runs of line ends shrink to one byte. The CONST path leaves the flag alone, so a CONST
      // line between two recorded lines adds no second line end.
      if (lastWasEndOfLine_) return;
      stream_.AppendByte(STREAM_END_OF_LINE);
      break;
    case TK_NUMBER: {
      char text[40];
      FormatStreamNumber(state.tokenValue, text, sizeof text);
      RecordText(StreamNumberByte(state.tokenType), text);
      break;
    }
    case TK_NAME:
      RecordText(StreamNameByte(state.tokenType), state.lexeme);
      break;
    case TK_STRING:
    case TK_LABEL:
      RecordText(uint8_t(code), state.lexeme);
      break;
    default: {
      uint8_t byte = uint8_t(code);
      if (code > 255) {
        SetErrorText("TOKENSIZE");
        ReportError(ERR_COMPILER_INTERNAL);
        byte = 0;
      }
      stream_.AppendByte(byte);
      break;
    }
  }
  lastWasEndOfLine_ = code == TK_END_OF_LINE;
}

void TextTokenSource::RecordOptions() {
  unsigned char record[7] = {STREAM_OPTIONS,
                             uint8_t(Job().options.lineNumbers),
                             uint8_t(Job().options.warningLevel),
                             Job().options.virtualDefault,
                             uint8_t(Job().options.layoutOption),
                             uint8_t(Job().options.stackSize >> 8),
                             uint8_t(corekit::systemCharset())};
  // Only the high byte of the stack size is kept: 2048 is recorded as 8, and sizes that differ
  // only in the low byte record alike.
  stream_.Append(record, sizeof record);
}

void TextTokenSource::RecordText(uint8_t first, const char* text) {
  size_t length = std::strlen(text);
  if (length > LEXEME_CAPACITY) {
    ReportError(WARN_LINE_TOO_LONG);
    // The length has to fit the single byte in head, so 255 characters is the most one record can
    // hold.
    length = LEXEME_CAPACITY;
  }
  unsigned char head[2] = {first, uint8_t(length)};
  if (stream_.Append(head, 2)) stream_.Append(text, uint32_t(length));
}

unsigned char* TextTokenSource::DetachRecording(uint16_t& length) {
  // Taken before Detach, which leaves the source with an empty recording.
  length = stream_.Length();
  return stream_.Detach();
}

void TextTokenSource::ReportError(int16_t code) {
  if (statementError_ && code < FIRST_WARNING) {
    DropNotes();
    return;
  }
  const char* argument = scanner_.state().messageArgument;
  // A token handed back with its record is reported where it stood.
  uint16_t line = scanner_.line();
  uint16_t column = restored_ ? column_ : scanner_.column();
  SourcePlace place = restored_ ? place_ : scanner_.place();
  // A diagnostic about an earlier token of the statement points at it.
  if (const SeenToken* about = TokenAbout(code, argument, *this)) {
    line = about->line;
    column = about->column;
    place = about->place;
  }
  AddDiagnosticNotes(code, argument, place, *this, scanner_.EqualsFollows());
  DeliverDiagnostic(code, argument, line, column, &place);
  if (code < FIRST_WARNING) statementError_ = true;
}

void TextTokenSource::DefineStringConstant(const char* name, const char* text) {
  DefineConstant(name, 0.0, TT_STRING, text ? text : "", *this);
}

void TextTokenSource::DefineNumericConstant(const char* name, double value, int16_t type) {
  DefineConstant(name, value, type, nullptr, *this);
}

}  // namespace mirel

namespace mirel {

unsigned char* DetachTokenRecording(TokenSource* source, uint16_t& length) {
  length = 0;
  auto* text = dynamic_cast<TextTokenSource*>(source);
  return text ? text->DetachRecording(length) : nullptr;
}

}  // namespace mirel
