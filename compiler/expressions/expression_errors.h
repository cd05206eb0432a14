// Diagnostics of the expression compiler; an error clears `ok` of the
// Expression being parsed (the job's parsingExpression).
#pragma once
#include <cstdint>

#include "common/error_codes.h"

namespace mirel {

struct Expression;

// Sets the message argument when one is given, reports through the job's
// TokenSource and, for an error (below FIRST_WARNING), clears `ok` of the Expression
// being parsed.
void ExpressionDiagnostic(int16_t code, const char* argument = nullptr);
// The message argument is the spelling of the token `code`.
void ExpressionTokenDiagnostic(int16_t code, uint16_t token);

}  // namespace mirel
