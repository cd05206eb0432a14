// Diagnostics of the expression compiler, and the process-wide cell that
// names the Expression being parsed (an error clears its `ok`).
#pragma once
#include <cstdint>

namespace mirel {

struct Expression;

enum ExpressionError : int16_t {
  XERR_SYNTAX = 2,
  XERR_ILLEGAL_CALL = 5,
  XERR_OVERFLOW = 6,
  XERR_BAD_INDEX = 9,
  XERR_NO_ARRAY = 10,
  XERR_DIVISION_BY_ZERO = 11,
  XERR_TYPE_MISMATCH = 13,
  XERR_NOT_IMPLEMENTED = 73,
  XERR_OUT_OF_MEMORY = 991,
  XERR_PARENTHESES = 1002,
  XERR_DIMENSIONS_EXPECTED = 1003,
  XERR_EXPECTED = 1004,
  XERR_DECLARED_OTHERWISE = 1005,
  XERR_TOO_MANY_DIMENSIONS = 1006,
  XERR_TOO_MANY_PARAMETERS = 1007,
  XERR_DECLARE_REQUIRED = 1016,
  XERR_PROC_DECLARED_OTHERWISE = 1017,
  XERR_INTERNAL = 1018,
  XERR_UNKNOWN_MEMBER = 1020,
  XERR_VARIABLE_EXPECTED = 1023,
  XERR_BAD_SYMBOL = 1034,
  XERR_RECORD_NAME = 1044,
  XERR_WRONG_DIMENSIONS = 1045,
  XERR_NO_RECORD = 1048,
  XWARN_UNDEFINED_VARIABLE = 2002,
};

// Sets the message argument when one is given, reports through the job's
// TokenSource and, for an error (below 2000), clears `ok` of the Expression
// being parsed.
void ExpressionDiagnostic(int16_t code, const char* argument = nullptr);
// The message argument is the spelling of the token `code`.
void ExpressionTokenDiagnostic(int16_t code, uint16_t token);

}  // namespace mirel
