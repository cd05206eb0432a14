// MatchPattern: a statement's fixed shape — keywords, names and
// expressions in order — read into the parser's slots.
#include <cstdlib>
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "platform/heap_memory.h"

namespace mirel {
namespace {

// One expression element into slot `slot`; false when it did not parse or
// does not meet the element's demand.
bool MatchExpression(uint16_t element, StatementParser* parser, int slot) {
  Expression* expression = NewExpression();
  if (expression == nullptr) return false;
  // A block IF matches ELSEIF conditions on the parser whose slots the
  // branch's last statement still holds.
  HoldExpression(parser, slot, expression);
  ParseExpression(expression, element == TK_PAT_VARIABLE);
  if (!expression->ok) return false;
  if (element == TK_PAT_CONST_EXPRESSION || element == TK_PAT_NUMERIC_CONST) {
    if (!IsConstant(expression)) {
      StatementError(ERR_BAD_CONSTANT, nullptr, parser);
      return false;
    }
    if (element == TK_PAT_NUMERIC_CONST && ExprType(expression) >= DT_STRING) {
      StatementError(ERR_NUMERIC_CONSTANT_EXPECTED, nullptr, parser);
      return false;
    }
  }
  return true;
}

}  // namespace

bool MatchPattern(const uint16_t* pattern, StatementParser* parser) {
  bool ok = true;
  // Once a keyword element met the end of the statement, that token stays
  // pushed back: no element reads past the end of the statement.
  bool ended = false;
  int expressionSlot = 0;
  int nameSlot = 0;
  for (const uint16_t* e = pattern; *e != 0; ++e) {
    uint16_t element = *e;
    if (element >= TK_PAT_VARIABLE && element <= TK_PAT_NUMERIC_CONST) {
      if (expressionSlot < STATEMENT_SLOTS) {
        if (!MatchExpression(element, parser, expressionSlot)) ok = false;
        ++expressionSlot;
      } else {
        ok = false;
      }
    } else {
      uint16_t code = ended ? uint16_t(TK_END_OF_LINE) : Job().tokenSource->NextToken(false);
      bool matched = code == element;
      if (!matched && element == TK_COLON && code == TK_END_OF_LINE && !ended) {
        matched = true;
        Job().tokenSource->PushToken(code);
        ended = true;
      }
      if (matched && element == TK_NAME) {
        if (nameSlot < STATEMENT_SLOTS) {
          corekit::heapFree(parser->names[nameSlot]);
          parser->names[nameSlot] = corekit::heapCopyText(Job().tokenSource->TokenText());
          if (parser->names[nameSlot] == nullptr) {
            StatementError(ERR_OUT_OF_MEMORY, nullptr, parser);
            ok = false;
          }
          ++nameSlot;
        }
      }
      if (!matched) {
        ok = false;
        if (element >= TK_NUMBER && element <= TK_PROTECTED) {
          StatementErrorAt(ERR_BAD_SYMBOL, element, parser);
        } else {
          StatementErrorAt(ERR_EXPECTED, element, parser);
        }
        if (endsStatement(code) && !ended) {
          Job().tokenSource->PushToken(code);
          ended = true;
        }
      }
    }
    Job().tokenSource->EnableConstantSubstitution(true);
  }
  parser->skipTrailingCheck = ok ? 0 : 1;
  return ok;
}

}  // namespace mirel
