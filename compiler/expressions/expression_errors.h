// Diagnostics of the expression compiler, and the process-wide cell that
// names the Expression being parsed (an error clears its `ok`).
#pragma once
#include <cstdint>

#include "common/error_codes.h"

namespace mirel {

struct Expression;

// The Expression being parsed, or null.
extern Expression* parsingExpression;

// Sets the message argument when one is given, reports through the job's
// TokenSource and, for an error (below FIRST_WARNING), clears `ok` of the Expression
// being parsed.
void ExpressionDiagnostic(int16_t code, const char* argument = nullptr);
// The message argument is the spelling of the token `code`.
void ExpressionTokenDiagnostic(int16_t code, uint16_t token);

}  // namespace mirel
