// CONST name = constant, ...: each item's value goes to the TokenSource,
// which substitutes it for the name from then on. The statement itself
// emits no code and leaves no trace in the recorded token stream.
#include "compiler/statements/const_statement.h"

#include <cmath>
#include <cstring>

#include "common/datatype.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/scan_state.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {
namespace {

// A numeric constant as a value of `type` (0, 1 or 3): INTEGER and LONG
// take the range and the truncation of a store into such a variable.
bool ConvertNumber(double& value, int16_t type, StatementParser* parser) {
  double limit = type == DT_INTEGER ? INTEGER_HIGHEST : type == DT_LONG ? LONG_HIGHEST : 0.0;
  if (limit == 0.0) return true;
  double low = type == DT_INTEGER ? INTEGER_LOWEST : -limit;
  if (!(value >= low && value <= limit)) {
    StatementError(ERR_OVERFLOW, nullptr, parser);
    return false;
  }
  value = std::trunc(value);
  return true;
}

void DefineString(const char* name, const char* text) {
  // Substitution hands the text out as a string token, which holds at
  // most LEXEME_CAPACITY characters: cut it here, with the warning for
  // over-long texts, rather than silently at every use.
  if (std::strlen(text) <= size_t(LEXEME_CAPACITY)) {
    Job().tokenSource->DefineStringConstant(name, text);
    return;
  }
  char cut[LEXEME_CAPACITY + 1];
  std::memcpy(cut, text, LEXEME_CAPACITY);
  cut[LEXEME_CAPACITY] = 0;
  Job().tokenSource->SetErrorText("");
  Job().tokenSource->ReportError(WARN_LINE_TOO_LONG);
  Job().tokenSource->DefineStringConstant(name, cut);
}

// One item: name `=` constant expression. The name is read with constant
// substitution off, so that a constant can be defined again; a type suffix
// on the name fixes the constant's type. False after an error.
bool CompileConstItem(StatementParser* parser) {
  static const uint16_t kName[] = {TK_NAME, 0};
  static const uint16_t kValue[] = {TK_EQ, TK_PAT_CONST_EXPRESSION, 0};
  Job().tokenSource->EnableConstantSubstitution(false);
  if (!MatchPattern(kName, parser)) return false;  // substitution is on again
  int16_t suffixType = Job().tokenSource->TokenType();
  if (!MatchPattern(kValue, parser)) return false;
  const char* name = parser->names[0];
  Expression* value = parser->expressions[FIRST_MATCHED];
  int16_t valueType = ExprType(value);

  bool wantsString = suffixType == TT_STRING_NAME;
  bool wantsNumber = suffixType == TT_INTEGER || suffixType == TT_LONG || suffixType == TT_DOUBLE;
  if ((wantsString && !IsStringType(valueType)) || (wantsNumber && IsStringType(valueType))) {
    StatementError(ERR_TYPE_MISMATCH, nullptr, parser);
    return false;
  }
  if (IsStringType(valueType)) {
    DefineString(name, ConstText(value));
    return true;
  }
  // Substituted numbers are INTEGER, LONG or DOUBLE tokens.
  int16_t type = wantsNumber ? suffixType : valueType;
  if (type != DT_INTEGER && type != DT_LONG) type = DT_DOUBLE;
  double number = ConstValue(value);
  if (!ConvertNumber(number, type, parser)) return false;
  Job().tokenSource->DefineNumericConstant(name, number, type);
  return true;
}

}  // namespace

void CompileConst(StatementParser* parser) {
  for (;;) {
    if (!CompileConstItem(parser)) {
      // The rest of the statement is skipped by the statement step.
      parser->token = TK_NONE;
      return;
    }
    if (!ExpectComma(parser)) return;
  }
}

}  // namespace mirel
