// Diagnostics of the symbol tables and the emitter: through the given
// TokenSource, else the job's, else straight to the job's reporter.
#pragma once
#include <cstdint>

#include "common/error_codes.h"

namespace mirel {

class TokenSource;

// The TokenSource diagnostics go to: `preferred` when set, else the job's.
TokenSource* DiagnosticSource(TokenSource* preferred);
// Sets the message argument (null: none) and reports code.
void ReportCodegenError(TokenSource* preferred, int16_t code, const char* argument = nullptr);

}  // namespace mirel
