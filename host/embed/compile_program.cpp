#include "host/embed/compile_program.h"

#include "compiler/driver/compile_job.h"

namespace mirel::host {

namespace {

// The compiler's callback has no context: the sink of the compile that runs.
DiagnosticSink g_sink = nullptr;
void* g_sinkContext = nullptr;

uint8_t reportDiagnostic(const char* argument, int16_t code, int16_t line, int16_t column) {
  // Lines and columns above 32767 are shown unsigned.
  if (g_sink) g_sink(g_sinkContext, code, argument, uint16_t(line), uint16_t(column));
  return 1;
}

}  // namespace

namespace {

PROGRAMIMAGE* compileWith(const char* name, const char* text, std::string_view* fileBytes,
                          const CompileSettings& settings, DiagnosticSink sink, void* context) {
  CompileOptions co{};
  if (fileBytes) {
    co.sourceBytes = fileBytes->data();
    co.sourceByteCount = uint32_t(fileBytes->size());
  }
  co.reportProc = reportDiagnostic;
  co.sourceName = name;
  co.sourceText = text;
  co.includeDir = settings.includeDir.empty() ? nullptr : settings.includeDir.c_str();
  co.listFlag = settings.listing;
  co.virtualDefault = !settings.nonvirtual;
  co.stackSize = settings.stackSize;
  co.warningLevel = int16_t(settings.warningLevel);
  co.lineNumbers = settings.lineNumbers;
  g_sink = sink;
  g_sinkContext = context;
  PROGRAMIMAGE* image = COMPILER(&co, nullptr);
  g_sink = nullptr;
  g_sinkContext = nullptr;
  return image;
}

}  // namespace

PROGRAMIMAGE* compileProgram(const char* name, const char* text, const CompileSettings& settings,
                             DiagnosticSink sink, void* context) {
  return compileWith(name, text, nullptr, settings, sink, context);
}

PROGRAMIMAGE* compileProgramBytes(const char* name, std::string_view bytes,
                                  const CompileSettings& settings, DiagnosticSink sink,
                                  void* context) {
  return compileWith(name, nullptr, &bytes, settings, sink, context);
}

}  // namespace mirel::host
