// TEMPORARY statement step: until the statement compiler exists, a statement
// is only read, token by token, up to its end. Labels at the start of a
// statement are defined and GOTO/GOSUB to a label emit their jump, so that
// label chains run end to end. Delete this file when the real
// CompileStatement lands.
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/codegen/symbol_table.h"
#include "compiler/driver/compile_job.h"
#include "compiler/driver/token_source.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {

StatementParser::StatementParser(StatementParser* parentParser, uint16_t terminatorCode)
    : parent(parentParser),
      terminator(terminatorCode),
      exitKind(0),
      token(0),
      statementError(0),
      skipTrailingCheck(0),
      expressions{},
      names{},
      exitChain(0),
      codeSeen(0),
      inProcedure(0),
      suspendTerminator(0),
      procedure(nullptr) {}

StatementParser::~StatementParser() = default;

bool CompileStatement(StatementParser* parser) {
  if (compileJob.abortFlag) return false;
  parser->statementError = 0;
  tokenSource->ClearStatementError();
  parser->token = tokenSource->NextToken(false);
  if (tokenSource->AtEndOfSource()) return false;
  if (parser->token == TK_LABEL) {
    codeEmitter->MarkNext();
    labelTable->DefineLabel(tokenSource->TokenText(), *codeEmitter);
    return true;
  }
  while (!endsStatement(parser->token)) {
    uint16_t jump = parser->token;
    // After a jump keyword a line number is a label.
    bool labelWanted = jump == TK_GOTO || jump == TK_GOSUB;
    parser->token = tokenSource->NextToken(labelWanted);
    if (labelWanted && (parser->token == TK_LABEL || parser->token == TK_NAME)) {
      uint16_t target = labelTable->ReferenceLabel(tokenSource->TokenText(), *codeEmitter);
      codeEmitter->Emit(jump == TK_GOTO ? OP_JMP : OP_GOSUB, target, 0, AM_IMMCODE);
    }
  }
  return true;
}

void FinishMainProgram(StatementParser* parser) {
  codeEmitter->BeginStatement();
  codeEmitter->Emit(OP_END, 0u, AM_IMM);
  parser->codeSeen = 1;
}

}  // namespace mirel
