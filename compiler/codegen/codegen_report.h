// Diagnostics of the symbol tables and the emitter: through the given
// TokenSource, else the job's, else straight to the job's reporter.
#pragma once
#include <cstdint>

namespace mirel {

class TokenSource;

// Codes this subsystem raises.
enum CodegenError : int16_t {
  CGERR_OUT_OF_MEMORY = 991,
  CGERR_INTERNAL = 1018,
  CGERR_LABEL_DEFINED = 1019,
  CGERR_PROGRAM_TOO_BIG = 1052,
};

// The TokenSource diagnostics go to: `preferred` when set, else the job's.
TokenSource* DiagnosticSource(TokenSource* preferred);
// Sets the message argument (null: none) and reports code.
void ReportCodegenError(TokenSource* preferred, int16_t code, const char* argument = nullptr);

}  // namespace mirel
