/*
 * Compiles PRINT, LPRINT and WRITE into a sequence of runtime helper calls: one that opens the
 * output, one for each printable item, and one that ends the statement. Only the opening call
 * receives the channel and the format, so it has to be emitted before the item calls. PRINT and
 * LPRINT share one item loop and differ in where the channel comes from; WRITE has a simpler loop
 * with its own helpers. The public functions own the channel expression, and the loops own the
 * items.
 */
#include "compiler/statements/print_statements.h"

#include "common/datatype.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/token_codes.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {

namespace {

// Lies just above the 1 to 255 that ChannelPrefix accepts, so a constant channel in the source
// cannot name the printer.
constexpr double PRINTER_CHANNEL = 256.0;
constexpr uint16_t CH_HASH = '#';
constexpr uint16_t CH_COMMA = ',';
constexpr uint16_t CH_SEMICOLON = ';';

// What follows a PRINT item.
enum Separator : char {
  FOLLOWED_BY_NOTHING = 0,
  FOLLOWED_BY_SEMICOLON = ';',
  FOLLOWED_BY_COMMA = ','
};

// The helper for an item of `type`: prefix + I, L, D, C or F.
const char* HelperName(const char* const names[5], int16_t type) {
  switch (type) {
    case DT_LONG:
      return names[1];
    case DT_SINGLE:
    case DT_DOUBLE:
      return names[2];
    case DT_STRING:
      return names[3];
    case DT_FIXSTRING:
      return names[4];
    default:
      return names[0];
  }
}

constexpr const char* kPrintHelpers[5] = {"@PRI", "@PRL", "@PRD", "@PRC", "@PRF"};
constexpr const char* kFieldHelpers[5] = {"@PRFI", "@PRFL", "@PRFD", "@PRFC", "@PRFF"};
constexpr const char* kWriteHelpers[5] = {"@WRI", "@WRL", "@WRD", "@WRC", "@WRF"};

// A record or object cannot be printed.
bool Printable(Expression* item) {
  if (ExprType(item) != DT_POINTER) return true;
  Job().tokenSource->SetErrorText("");
  Job().tokenSource->ReportError(ERR_RECORD_NAME);
  return false;
}

// "@USNG" with (format, channel) when there is a channel (the format is the
// empty text without USING), with the format alone, or with nothing.
void OpenStatement(Expression* channel, Expression* format) {
  // The channel is the second argument, so without USING an empty format has to fill the first
  // place. This temporary one is freed here; a format passed in stays the caller's.
  Expression* empty = nullptr;
  if (channel != nullptr && format == nullptr) {
    empty = NewExpression();
    if (empty == nullptr) return;
    MakeStringExpression(empty, "");
    format = empty;
  }
  Expression* args[2] = {format, channel};
  uint16_t count = channel != nullptr ? 2 : format != nullptr ? 1 : 0;
  CallHelper("@USNG", DT_VOID, args, count);
  DestroyExpression(empty);
}

void CallItemHelper(const char* name, Expression* item) {
  if (item->ok) CallHelper(name, DT_VOID, &item, 1);
}

// [USING format;] items, each followed by `;`, `,` or the end of the
// statement, which is read into parser->token.
void CompilePrintItems(StatementParser* parser, Expression* channel) {
  bool usingFormat = false;
  uint16_t next = Job().tokenSource->PeekToken(false);
  if (next == TK_USING) {
    NextStatementToken(parser);
    usingFormat = true;
  }
  Expression* format = nullptr;
  bool opened = false;
  bool formatPending = usingFormat;
  char previous = FOLLOWED_BY_NOTHING;
  char last = FOLLOWED_BY_NOTHING;
  bool ended = false;
  while (!Job().abortFlag) {
    next = Job().tokenSource->PeekToken(false);
    if (endsStatement(next)) {
      NextStatementToken(parser);
      ended = true;
      break;
    }
    Expression* item = NewExpression();
    if (item == nullptr) break;
    ParseExpression(item, false, false, true);
    NextStatementToken(parser);
    char follows = FOLLOWED_BY_SEMICOLON;
    if (parser->token == CH_SEMICOLON) {
      follows = FOLLOWED_BY_SEMICOLON;
    } else if (parser->token == CH_COMMA) {
      // Under USING a comma works like a semicolon, so no item goes to the field helpers.
      follows = usingFormat ? FOLLOWED_BY_SEMICOLON : FOLLOWED_BY_COMMA;
      // The format itself must be followed by `;`. The error is reported, and compiling goes on as
      // if it had been there.
      if (formatPending) {
        Job().tokenSource->SetErrorText(";");
        Job().tokenSource->ReportError(ERR_EXPECTED);
      }
    } else if (endsStatement(parser->token)) {
      follows = FOLLOWED_BY_NOTHING;
      ended = true;
    } else if (!item->ok) {
      // The item could not be parsed: the statement ends here, its error
      // reported.
      parser->skipTrailingCheck = 1;
      DestroyExpression(item);
      break;
    } else {
      // With no separator, as in `PRINT "A" B`, the token begins the next item and the gap counts
      // as a semicolon.
      Job().tokenSource->PushToken(parser->token);
    }
    if (formatPending) {
      // The first item under USING is the format; it opens the statement.
      format = item;
      formatPending = false;
      OpenStatement(channel, format);
      opened = true;
    } else {
      if (!opened) {
        OpenStatement(channel, nullptr);
        opened = true;
      }
      if (Printable(item)) {
        // In `PRINT A, B` both items use field helpers: A because a comma follows, B because it is
        // last after a comma. In `PRINT A, B; C` only A does, since B is followed by a semicolon.
        bool field =
            !usingFormat && (follows == FOLLOWED_BY_COMMA ||
                             (follows == FOLLOWED_BY_NOTHING && previous == FOLLOWED_BY_COMMA));
        CallItemHelper(HelperName(field ? kFieldHelpers : kPrintHelpers, ExprType(item)), item);
      }
      DestroyExpression(item);
    }
    previous = follows;
    last = follows;
    if (ended) break;
  }
  // Reached unopened when no item was compiled, as in a bare PRINT, which still has to select its
  // channel before the line ends.
  if (!opened) OpenStatement(channel, format);
  DestroyExpression(format);
  // A trailing `;` or `,` leaves the last separator set, so `PRINT A;` ends with @PREND and `PRINT
  // A` with @PRLN.
  CallHelper(last != FOLLOWED_BY_NOTHING ? "@PREND" : "@PRLN", DT_VOID, nullptr, 0);
}

}  // namespace

// Null means that no `#` follows, or that memory ran out; otherwise the caller must destroy the
// result.
Expression* ChannelPrefix(StatementParser* parser) {
  if (Job().tokenSource->PeekToken(false) != CH_HASH) return nullptr;
  NextStatementToken(parser);
  Expression* channel = NewExpression();
  if (channel == nullptr) return nullptr;
  ParseExpression(channel);
  if (IsConstant(channel) && ExprType(channel) < DT_STRING) {
    double number = ConstValue(channel);
    // Only a constant channel can be checked here. A bad one is reported but still returned, so
    // parsing continues.
    if (number < 1.0 || number > 255.0) {
      Job().tokenSource->SetErrorText("");
      Job().tokenSource->ReportError(ERR_BAD_CHANNEL);
    }
  }
  if (Job().tokenSource->PeekToken(false) == CH_COMMA) NextStatementToken(parser);
  return channel;
}

void CompilePrint(StatementParser* parser) {
  Expression* channel = ChannelPrefix(parser);
  CompilePrintItems(parser, channel);
  DestroyExpression(channel);
}

void CompileLprint(StatementParser* parser) {
  Expression* printer = NewExpression();
  if (printer == nullptr) return;
  MakeConstantExpression(printer, PRINTER_CHANNEL, DT_INTEGER);
  CompilePrintItems(parser, printer);
  DestroyExpression(printer);
}

void CompileWrite(StatementParser* parser) {
  Expression* channel = ChannelPrefix(parser);
  OpenStatement(channel, nullptr);
  // The channel is needed only by the opening call, so it can go before the items are read.
  DestroyExpression(channel);
  if (endsStatement(Job().tokenSource->PeekToken(false))) {
    NextStatementToken(parser);
  } else {
    do {
      Expression* item = NewExpression();
      if (item == nullptr) break;
      ParseExpression(item);
      if (Printable(item)) CallItemHelper(HelperName(kWriteHelpers, ExprType(item)), item);
      DestroyExpression(item);
    } while (!Job().abortFlag && ExpectComma(parser));
  }
  // Unlike PRINT, WRITE has no separator that holds the line open, so it ends with @PRLN even
  // without items.
  CallHelper("@PRLN", DT_VOID, nullptr, 0);
}

}  // namespace mirel
