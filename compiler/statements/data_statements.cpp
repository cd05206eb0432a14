// DATA items become DATA instructions where the statement stands; READ
// loads the next item into the accumulator and stores it; RESTORE sets
// where the next READ starts searching.
#include <cstdio>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

// One item; parser->token is its first token. False ends the list.
bool CompileDataItem(StatementParser* parser) {
  bool negative = false;
  if (parser->token == ',' || endsStatement(parser->token)) {
    Job().codeEmitter->EmitNumber(OP_DATA + DT_INTEGER, DT_INTEGER, 0);
    return true;
  }
  if (parser->token == TK_MINUS) {
    negative = true;
    NextStatementToken(parser);
  }
  switch (parser->token) {
    case TK_NUMBER: {
      double value = Job().tokenSource->TokenValue();
      if (negative) value = -value;
      int16_t type = Job().tokenSource->TokenType();
      if (type != DT_INTEGER && type != DT_LONG) type = DT_DOUBLE;
      Job().codeEmitter->EmitNumber(uint8_t(OP_DATA + type), type, value);
      break;
    }
    case TK_STRING:
    case TK_NAME:
    case TK_LABEL: {
      char text[300];
      int length = std::snprintf(text, sizeof text, "%s%s", negative ? "-" : "",
                                 Job().tokenSource->TokenText());
      // Unquoted words up to the next comma make one item, one blank apart
      // (the scanner hands each word out as a string).
      NextStatementToken(parser);
      while ((parser->token == TK_STRING || parser->token == TK_NAME) &&
             length < int(sizeof text) - 1) {
        length += std::snprintf(text + length, sizeof text - size_t(length), " %s",
                                Job().tokenSource->TokenText());
        NextStatementToken(parser);
      }
      Job().codeEmitter->EmitString(OP_DATA + DT_STRING, text);
      return true;
    }
    default:
      StatementErrorAt(ERR_BAD_SYMBOL, parser->token, parser);
      return false;
  }
  NextStatementToken(parser);
  return true;
}

// READ's list goes on while a comma follows; anything else is left to the
// statement's end check.
bool CommaFollows(StatementParser* parser) { return parser->token == ','; }

void ReadTarget(StatementParser* parser, ExprNode* root) {
  if (root->IsConstant() || root->IsOperator() || root->NodeKind() == NK_CALL) {
    StatementError(ERR_VARIABLE_EXPECTED, nullptr, parser);
    return;
  }
  int16_t type = IsStringType(root->type) ? int16_t(DT_STRING) : int16_t(DT_DOUBLE);
  Job().codeEmitter->Emit(uint8_t(OP_READ + type), 0u, AM_NONE);
  GenerateAs(root, OP_ST);
}

}  // namespace

void CompileData(StatementParser* parser) {
  Job().tokenSource->EnableTypeSuffixes(false);
  NextStatementToken(parser);
  while (CompileDataItem(parser)) {
    if (endsStatement(parser->token)) break;
    if (parser->token != ',') {
      ReportLeftOverToken(parser->token);
      parser->skipTrailingCheck = 1;
      break;
    }
    NextStatementToken(parser);
    // A comma right before the end of the statement ends the list.
    if (endsStatement(parser->token)) break;
  }
  Job().tokenSource->EnableTypeSuffixes(true);
  if (!endsStatement(parser->token)) SkipToEndOfStatement(parser);
}

void CompileRead(StatementParser* parser) { CompileTargetList(parser, &CommaFollows, &ReadTarget); }

void CompileRestore(StatementParser* parser) {
  parser->token = Job().tokenSource->NextToken(true);
  if (endsStatement(parser->token)) {
    Job().codeEmitter->Emit(OP_RESTORE, 0u, AM_IMMCODE);
    return;
  }
  if (!IsLabelToken(parser->token)) {
    StatementError(ERR_LABEL_EXPECTED, nullptr, parser);
    return;
  }
  EmitJumpToLabel(OP_RESTORE);
  NextStatementToken(parser);
}

}  // namespace mirel
