/*
 * Routes expression diagnostics through the job's token source, or delivers them directly when
 * there is none.
 */
#include "compiler/expressions/expression_errors.h"

#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"

namespace mirel {

void ExpressionDiagnostic(int16_t code, const char* argument) {
  // Warnings leave `ok` set, so ParseExpression still folds the tree.
  if (code < WARN_LINE_TOO_LONG && Job().parsingExpression != nullptr)
    Job().parsingExpression->ok = 0;
  if (Job().tokenSource == nullptr) {
    DeliverDiagnostic(code, argument, 0, 0);
    return;
  }
  // Without an argument, text set earlier, such as ParseOperand's name, is left alone.
  if (argument != nullptr) Job().tokenSource->SetErrorText(argument);
  Job().tokenSource->ReportError(code);
}

void ExpressionTokenDiagnostic(int16_t code, uint16_t token) {
  ExpressionDiagnostic(code, TokenName(token));
}

}  // namespace mirel
