// Compiling a source with the compiler's options, each diagnostic handed
// to a sink: what the embedding interface and the mirel command share.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/image.h"
#include "compiler/driver/diagnostic.h"
#include "host/inspect/source_places.h"

namespace mirel::host {

struct CompileSettings {
  int warningLevel = 1;
  bool lineNumbers = true;
  bool nonvirtual = false;
  uint16_t stackSize = 0;
  std::string includeDir;
  bool listing = false;
};

// Receives each compile diagnostic with its place and notes.
using DiagnosticSink = void (*)(void* context, const CompileDiagnostic& diagnostic);

// Compiles the source `name` (its text, or null to read the file) with the
// settings; each diagnostic goes to `sink`. `places`, when given, receives
// where the code from INCLUDE files lies. Returns the image or null.
PROGRAMIMAGE* compileProgram(const char* name, const char* text, const CompileSettings& settings,
                             DiagnosticSink sink, void* context, SourcePlaces* places = nullptr);
// Compiles the source file `name` from `bytes`, its contents as read once
// (readProgramFile): they are read as the file would be, so the file is not
// opened again. INCLUDE files are still read from disk.
PROGRAMIMAGE* compileProgramBytes(const char* name, std::string_view bytes,
                                  const CompileSettings& settings, DiagnosticSink sink,
                                  void* context, SourcePlaces* places = nullptr);

}  // namespace mirel::host
