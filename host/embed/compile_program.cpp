/*
 * Fills the compiler's option block from CompileSettings and runs COMPILER on it, with small
 * callbacks that carry its findings back. Both entry points meet in compileWith and differ only in
 * passing source text or file bytes. Diagnostics pass through a SinkCall to the caller's sink,
 * while statement places go straight into the caller's SourcePlaces when one is given.
 */
#include "host/embed/compile_program.h"

#include "compiler/driver/compile_job.h"

namespace mirel::host {

namespace {

// The sink of a compile and its context, for the compiler's callback.
struct SinkCall {
  DiagnosticSink sink;
  void* context;
};

uint8_t reportDiagnostic(void* context, const CompileDiagnostic& diagnostic) {
  auto* call = static_cast<SinkCall*>(context);
  // The sink is called without a null check, so a caller must pass one.
  call->sink(call->context, diagnostic);
  return 1;
}

void addStatementPlace(void* context, uint16_t codeAddress, const SourcePlace& place) {
  static_cast<SourcePlaces*>(context)->add(codeAddress, place.file, place.line);
}

PROGRAMIMAGE* compileWith(const char* name, const char* text, const std::string_view* fileBytes,
                          const CompileSettings& settings, DiagnosticSink sink, void* context,
                          SourcePlaces* places) {
  CompileOptions co{};
  if (fileBytes) {
    co.sourceBytes = fileBytes->data();
    co.sourceByteCount = uint32_t(fileBytes->size());
  }
  // Lives in this stack frame, so the pointer in diagnosticContext is good only until COMPILER
  // returns.
  SinkCall call{sink, context};
  co.diagnosticProc = reportDiagnostic;
  co.diagnosticContext = &call;
  co.sourceName = name;
  co.sourceText = text;
  co.includeDir = settings.includeDir.empty() ? nullptr : settings.includeDir.c_str();
  co.listFlag = settings.listing;
  co.virtualDefault = !settings.nonvirtual;
  co.stackSize = settings.stackSize;
  co.warningLevel = int16_t(settings.warningLevel);
  co.lineNumbers = settings.lineNumbers;
  if (places) {
    // Cleared first so that an object reused from an earlier compile keeps none of its old places.
    places->clear();
    co.statementPlaceProc = addStatementPlace;
    co.statementPlaceContext = places;
  }
  return COMPILER(&co, nullptr);
}

}  // namespace

PROGRAMIMAGE* compileProgram(const char* name, const char* text, const CompileSettings& settings,
                             DiagnosticSink sink, void* context, SourcePlaces* places) {
  return compileWith(name, text, nullptr, settings, sink, context, places);
}

PROGRAMIMAGE* compileProgramBytes(const char* name, std::string_view bytes,
                                  const CompileSettings& settings, DiagnosticSink sink,
                                  void* context, SourcePlaces* places) {
  return compileWith(name, nullptr, &bytes, settings, sink, context, places);
}

}  // namespace mirel::host
