// What `mirel run`, `mirel compile` and `mirel debug` share: compiling a
// source with its diagnostics on standard error, loading and linking the
// image, and the console around a running machine. Results are the
// command's exit codes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/image.h"
#include "common/visibility.h"
#include "host/document/layout.h"
#include "host/embed/compile_program.h"
#include "host/embed/document_link.h"
#include "host/loader/program_link.h"
#include "host/mirel/console_host.h"
#include "host/mirel/diagnostics.h"
#include "runtime/library/text_files.h"

namespace mirel::host {

enum ExitCode : int {
  EXIT_OK = 0,
  EXIT_COMPILE_FAILED = 1,
  EXIT_RUN_ERROR = 2,
  EXIT_LOAD_FAILED = 3,
  EXIT_USAGE = 64,
};

// The document host of a run: --document, --save, --show-document,
// --line-width and --page-lines.
struct DocumentOptions {
  std::string open;   // the current document before the run; empty: a new untitled one
  bool save = false;  // save every changed document at a normal end
  bool show = false;  // write the current document to standard output at the end
  document::Layout layout;
};

struct RunOptions : CompileSettings {
  bool plain = false;
  std::vector<int> answers;
  bool traceHost = false;
  // How the program's file channels write and read text.
  TextFiles textFiles = TextFiles::ORIGINAL;
  std::string sandbox;  // --sandbox: the folder that confines the run, or empty
  DiagnosticForm diagnostics = DiagnosticForm::ONE_LINE;
  DocumentOptions document;
};

// Compiles the source file `source` (its name as given) from `bytes`, its
// contents as readProgramFile read them. Diagnostics go to `reporter`.
// Returns the image or null.
PROGRAMIMAGE* compileSource(const char* source, std::string_view bytes, const RunOptions& options,
                            DiagnosticReporter& reporter);

// The console of a run: the console host is the platform's sink and
// LPRINT's printer is standard output for its lifetime.
class RunConsole {
 public:
  explicit RunConsole(const RunOptions& options);
  ~RunConsole();
  RunConsole(const RunConsole&) = delete;
  RunConsole& operator=(const RunConsole&) = delete;
  ConsoleHost& host() { return host_; }

 private:
  ConsoleHost host_;
  panekit::ConsoleSink* previous_;
};

// Reads PROGRAM for run, debug and disasm: a module file (.mrm) is read,
// anything else compiled from `sourceBytes` (diagnostics to `reporter`). A failure is reported
// and gives null, with exitCode set (1 compilation failed, 3 the module file
// was refused).
PROGRAMIMAGE* readProgram(const char* program, std::string_view sourceBytes,
                          const RunOptions& options, DiagnosticReporter& reporter, int& exitCode);

// Writes the image as a module file (with its source name and token
// stream); returns the exit code, 1 when the file cannot be written.
int writeModule(PROGRAMIMAGE& image, const char* path);

// Loads and links the image together with the LIBRARY modules it names
// (found beside `source` or in includeDir), with the run time's procedures,
// the host's commands and the shared libraries of DECLARE ... LIB; on
// failure reports the loader's error on standard error and returns null.
LoadedProgram* loadForRun(PROGRAMIMAGE* image, const char* source, HOSTLINK* hostLink,
                          const std::string& includeDir = "");
// (linkProgram is the same without the report.)

// The settings of the document host for these options.
MIREL_EXPORT document::HostSettings documentSettings(const RunOptions& options);

// Opens --document as the current document; on failure reports it on
// standard error and returns false.
MIREL_EXPORT bool openRunDocument(DocumentHostLink& link, const RunOptions& options);

// What --save and --show-document do at the end of a run: the changed
// documents saved when the run ended normally, the current document shown.
// Returns the exit code (EXIT_RUN_ERROR when a document cannot be saved).
MIREL_EXPORT int finishRunDocuments(DocumentHostLink& link, const RunOptions& options,
                                    bool endedNormally);

// Loads, links and runs the image; returns the exit code. An untrapped
// run-time error goes to `reporter`.
int runImage(PROGRAMIMAGE* image, const char* source, const RunOptions& options,
             DiagnosticReporter& reporter);

}  // namespace mirel::host
