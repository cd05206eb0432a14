/*
 * Sends a code generation error through the preferred token source or the job's, and with neither
 * hands it to DeliverDiagnostic directly, with zeros as its last two arguments.
 */
#include "compiler/codegen/codegen_report.h"

#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"

namespace mirel {

TokenSource* DiagnosticSource(TokenSource* preferred) {
  return preferred != nullptr ? preferred : Job().tokenSource;
}

void ReportCodegenError(TokenSource* preferred, int16_t code, const char* argument) {
  TokenSource* source = DiagnosticSource(preferred);
  if (source == nullptr) {
    DeliverDiagnostic(code, argument, 0, 0);
    return;
  }
  if (argument != nullptr) source->SetErrorText(argument);
  source->ReportError(code);
}

}  // namespace mirel
