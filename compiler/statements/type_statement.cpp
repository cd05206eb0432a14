// TYPE name ... END TYPE: a record definition with packed members.
#include <cstdio>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/declare_item.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

// The largest record a TYPE may describe.
constexpr uint32_t MAX_RECORD_SIZE = 0xFFDB;

bool EndsLine(uint16_t token) { return token == TK_END_OF_LINE || token == TK_COLON; }

void SkipLine(StatementParser* parser) {
  while (!EndsLine(parser->token) && !Job().tokenSource->AtEndOfSource())
    NextStatementToken(parser);
}

// One member line; parser->token is its first token, pushed back for
// DeclareItem. True when the record's running size is still sound.
void CompileMember(StatementParser* parser, RecordSymbol& definition, uint32_t& total) {
  uint16_t first = parser->token;
  if (first == TK_PRIVATE || first == TK_PUBLIC || first == TK_PROTECTED) {
    StatementError(ERR_NOT_A_CLASS, definition.name, parser);
    return;
  }
  if (first == TK_VIRTUAL) {
    StatementErrorAt(ERR_BAD_SYMBOL, first, parser);
    return;
  }
  Job().tokenSource->PushToken(first);
  if (!DeclareItem(parser, false, false)) return;
  const Declaration& d = CurrentDeclaration();
  if (d.kind == DECL_ARRAY || d.dataType == DT_STRING) {
    StatementError(ERR_NO_STRINGS_OR_ARRAYS, d.displayName, parser);
    return;
  }
  if (!d.asGiven) {
    StatementError(ERR_ONLY_AS_IN_TYPE, nullptr, parser);
    return;
  }
  if (definition.members->FindAny(d.name) != nullptr) {
    StatementError(ERR_SYMBOL_DEFINED, d.displayName, parser);
    return;
  }
  if (d.typeDef == &definition && !d.isPointer) {
    StatementError(ERR_RECORD_NAME, nullptr, parser);
    return;
  }
  if (total + d.size > MAX_RECORD_SIZE) {
    if (total <= MAX_RECORD_SIZE) StatementError(ERR_RECORD_TOO_BIG, definition.name, parser);
    total += d.size;
    return;
  }
  int16_t before = definition.members->dataSize;
  Symbol* member = EnterDeclaration(definition.members, false);
  if (member == nullptr) return;
  member->container = &definition;
  if (Job().layoutOption == 1) {
    definition.members->dataSize = int16_t(uint16_t(before) + d.size);
  }
  total += d.size;
  if (d.isPointer || (d.typeDef != nullptr && d.typeDef->isPointer)) definition.isPointer = 1;
}

}  // namespace

void CompileType(StatementParser* parser) {
  NextStatementToken(parser);
  if (parser->token != TK_NAME) {
    StatementError(ERR_NAME_EXPECTED, nullptr, parser);
    return;
  }
  char name[48];
  std::snprintf(name, sizeof name, "%s", Job().tokenSource->TokenText());
  RecordSymbol* definition = nullptr;
  if (Job().typeTable->FindAny(name) != nullptr) {
    StatementError(ERR_SYMBOL_DEFINED, name, parser);
  } else {
    definition = RecordSymbol::CreateDefinition(Job().typeTable, name);
    if (definition == nullptr) return;
  }
  NextStatementToken(parser);
  if (!EndsLine(parser->token)) ReportLeftOverToken(parser->token);
  SkipLine(parser);

  uint32_t total = 0;
  for (;;) {
    if (Job().abortFlag) return;
    parser->statementError = 0;
    Job().tokenSource->ClearStatementError();
    NextStatementToken(parser);
    if (Job().tokenSource->AtEndOfSource()) {
      Job().tokenSource->SetErrorText("END TYPE");
      Job().tokenSource->ReportError(ERR_BLOCK_NESTING);
      parser->token = TK_END_OF_LINE;
      break;
    }
    if (EndsLine(parser->token)) continue;
    if (parser->token == TK_END_TYPE) {
      NextStatementToken(parser);
      break;
    }
    if (definition != nullptr) {
      CompileMember(parser, *definition, total);
    } else {
      parser->token = TK_COLON;  // a second definition: its members are skipped
    }
    if (!EndsLine(parser->token) && !Job().tokenSource->StatementErrorReported()) {
      ReportLeftOverToken(parser->token);
    }
    SkipLine(parser);
  }
  ClearDeclaration();
  if (definition == nullptr) return;
  definition->size = uint16_t(definition->members->dataSize);
}

}  // namespace mirel
