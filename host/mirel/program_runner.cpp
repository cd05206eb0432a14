/*
 * Takes a program from source or module file to an exit code, reporting failures on standard error
 * on the way. readProgram gives an image; runImage opens the document, links the image, puts a
 * RunConsole around a new VM and runs it, then flushes the channels, tears the machine down and
 * deals with the documents. The message hook works during the run through a RunningProgram, whose
 * vm pointer is null before the machine exists and again before it is deleted. The order matters,
 * since the traceback and the last screen text need a living VM.
 */
#include "host/mirel/program_runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "compiler/modulefile/module_file.h"
#include "host/document/show_document.h"
#include "host/embed/message_text.h"
#include "host/mirel/interrupt.h"
#include "host/mirel/traceback.h"
#include "platform/application.h"
#include "platform/charset.h"
#include "runtime/library/vmiosys.h"
#include "runtime/library/vmprint.h"
#include "runtime/vm/vm.h"

namespace mirel::host {

namespace {

// LPRINT's printer is standard output: each line as printed, CR LF and lone
// CR as LF, in the console's character set.
short writePrinterLine(VM&, short, std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\r') {
      text += line[i];
    } else {
      text += '\n';
      // Skips the LF of a CR LF pair, so "a\r\nb\rc" prints as three lines and not four.
      if (i + 1 < line.size() && line[i + 1] == '\n') ++i;
    }
  }
  std::fputs(engineToConsole(text).c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

// The message pump's hook during a run: an interrupt (or SIGTERM, SIGHUP)
// writes the gathered screen text and ends the process.
struct RunningProgram {
  ConsoleHost* console;
  VM* vm;
};

// A line begun in a terminal is shown once it has waited long enough; the
// outermost printer's first.
void showPartialLines(ConsoleHost& console, VMPRINT* printer) {
  if (!printer) return;
  showPartialLines(console, printer->previous);
  console.showPartialLine(printer, printer->display.view());
}

// Called from the message pump and not from the signal handler, so it may allocate memory and use
// stdio.
void onMessages(void* context) {
  auto* running = static_cast<RunningProgram*>(context);
  if (running->console->partialLineDue() && running->vm)
    showPartialLines(*running->console, running->vm->printer);
  if (!interruptRequested()) return;
  // Each printer gathers its own screen text; the outermost gathered first.
  std::vector<VMPRINT*> printers;
  // previous leads from the innermost printer outwards, so the list is walked backwards below to
  // write the outermost text first.
  for (VMPRINT* p = running->vm ? running->vm->printer : nullptr; p; p = p->previous)
    printers.push_back(p);
  for (auto it = printers.rbegin(); it != printers.rend(); ++it)
    running->console->writeGathered(*it, (*it)->display.view());
  if (running->vm && running->vm->files) running->vm->files->FLUSHALL();
  // _Exit runs no destructors or exit handlers, so stdio's buffers have to be written here.
  std::fflush(nullptr);
  std::_Exit(interruptExitCode());
}

}  // namespace

PROGRAMIMAGE* compileSource(const char* source, std::string_view bytes, const RunOptions& options,
                            DiagnosticReporter& reporter) {
  // The callback captures nothing and gets the reporter back through its context pointer. finish
  // is called whether or not an image came out.
  PROGRAMIMAGE* image = compileProgramBytes(
      source, bytes, options,
      [](void* context, const CompileDiagnostic& diagnostic) {
        static_cast<DiagnosticReporter*>(context)->compileDiagnostic(diagnostic);
      },
      &reporter, &reporter.places());
  reporter.finish();
  return image;
}

RunConsole::RunConsole(const RunOptions& options)
    : host_(options.plain || !isatty(STDOUT_FILENO), options.answers),
      previous_(panekit::consoleSink()) {
  panekit::setConsoleSink(&host_);
  library::setPrinterOutput(writePrinterLine);
}

// The old sink goes back before host_ is destroyed, so the platform is not left with a pointer to
// a dead host.
RunConsole::~RunConsole() {
  library::setPrinterOutput(nullptr);
  panekit::setConsoleSink(previous_);
}

namespace {

// Text and reason are optional parts: without either, the line is just the name, "error" and the
// number.
void reportLoadError(const char* where, const LoadError& error) {
  std::string text = messageText(error.code, error.argument);
  std::fprintf(stderr, "%s: error %d%s%s%s%s%s\n", where, error.code, text.empty() ? "" : ": ",
               engineToConsole(text).c_str(), error.reason ? " (" : "",
               error.reason ? error.reason : "", error.reason ? ")" : "");
}

// The test is case-sensitive and must agree with the one in main, which decides by it whether the
// file is read as a source.
bool isModuleFile(const char* path) {
  size_t n = std::strlen(path);
  return n >= 4 && std::strcmp(path + n - 4, ".mrm") == 0;
}

}  // namespace

PROGRAMIMAGE* readProgram(const char* program, std::string_view sourceBytes,
                          const RunOptions& options, DiagnosticReporter& reporter, int& exitCode) {
  exitCode = EXIT_OK;
  if (!isModuleFile(program)) {
    PROGRAMIMAGE* image = compileSource(program, sourceBytes, options, reporter);
    if (!image) exitCode = EXIT_COMPILE_FAILED;
    return image;
  }
  int16_t code = 0;
  PROGRAMIMAGE* image = LoadModuleFile(program, code);
  if (!image) {
    LoadError error;
    error.set(code, program);
    reportLoadError(program, error);
    exitCode = EXIT_LOAD_FAILED;
  }
  return image;
}

int writeModule(PROGRAMIMAGE& image, const char* path) {
  int16_t code = SaveModuleFile(image, path);
  if (code == 0) return EXIT_OK;
  LoadError error;
  error.set(code, path);
  reportLoadError(path, error);
  return EXIT_COMPILE_FAILED;
}

LoadedProgram* loadForRun(PROGRAMIMAGE* image, const char* source, HOSTLINK* hostLink,
                          const std::string& includeDir) {
  LoadError error{};
  std::string where;
  LoadedProgram* program = linkProgram(image, source, hostLink, includeDir, error, where);
  if (!program) reportLoadError(where.c_str(), error);
  return program;
}

document::HostSettings documentSettings(const RunOptions& options) {
  document::HostSettings settings;
  settings.layout = options.document.layout;
  return settings;
}

bool openRunDocument(DocumentHostLink& link, const RunOptions& options) {
  const std::string& path = options.document.open;
  if (path.empty()) return true;
  int code = link.documents().openInPlaceOfUntitled(path);
  if (code == 0) return true;
  std::fprintf(stderr, "mirel: --document %s: error %d: %s\n", engineToConsole(path).c_str(), code,
               engineToConsole(messageText(code, path.c_str())).c_str());
  return false;
}

int finishRunDocuments(DocumentHostLink& link, const RunOptions& options, bool endedNormally) {
  int exitCode = EXIT_OK;
  document::DocumentHost& documents = link.documents();
  if (options.document.save && endedNormally) {
    for (const auto& open : documents.documents()) {
      const document::Document& doc = open->doc;
      if (!doc.modified) continue;
      // A document without a path gets an error code without a save attempt. A failure does not
      // end the loop, so the remaining changed documents are still tried.
      int code = doc.path.empty() ? ERR_ILLEGAL_CALL : documents.saveDocument(*open);
      if (code == 0) continue;
      if (doc.path.empty())
        std::fprintf(stderr, "mirel: --save: %s has no file (save it with SAVEFILEAS)\n",
                     engineToConsole(doc.title).c_str());
      else
        std::fprintf(stderr, "mirel: --save %s: error %d: %s\n", engineToConsole(doc.path).c_str(),
                     code, engineToConsole(messageText(code, doc.path.c_str())).c_str());
      exitCode = EXIT_RUN_ERROR;
    }
  }
  // Done after a failed program or a failed save too; exitCode keeps the result of the saving.
  if (options.document.show) {
    std::fflush(stdout);
    std::fputs(document::showDocument(documents.current()).c_str(), stdout);
    std::fflush(stdout);
  }
  return exitCode;
}

// Returns 1 when the document cannot be opened, 3 when linking fails, 2 for a run-time error or an
// unsaved document, else 0. The image is not destroyed here: main does that afterwards.
int runImage(PROGRAMIMAGE* image, const char* source, const RunOptions& options,
             DiagnosticReporter& reporter) {
  DocumentHostLink hostLink(documentSettings(options), options.traceHost ? stderr : nullptr);
  if (!openRunDocument(hostLink, options)) return EXIT_COMPILE_FAILED;
  LoadedProgram* program = loadForRun(image, source, &hostLink, options.includeDir);
  if (!program) return EXIT_LOAD_FAILED;
  int exitCode = EXIT_OK;
  {
    RunConsole console(options);
    panekit::APPLICATION application;
    RunningProgram running{&console.host(), nullptr};
    application.setMessageHook(onMessages, &running);
    installInterruptHandler(true);
    VM* vm = new VM(&application, loadedModuleData(program, 0));
    running.vm = vm;
    if (vm->files) vm->files->textFiles = options.textFiles;
    short code = vm->RUN();
    unsigned line = uint16_t(vm->GETERL());
    // The calls are read before the program's objects are finished.
    std::vector<TracebackFrame> trace;
    if (code != 0 && code != ERR_STOP)
      trace = tracebackOf(*vm, program, int(line), reporter.places(),
                          [&reporter](const std::string& file, int at, std::string& text) {
                            return reporter.linesOf(file).line(at, text);
                          });
    // The files get what the channels hold back; a program that ended well
    // but whose last bytes cannot be written ends with that error.
    short flushed = vm->files ? vm->files->FLUSHALL() : 0;
    // An earlier error or a STOP keeps its own code. A flush error that takes over is reported
    // with an empty trace, since the trace was decided above.
    if (code == 0 && flushed != 0) code = flushed;
    finishProgramObjects(program, *vm, code);
    // From here the hook finds no VM, so it does not reach into one being deleted.
    running.vm = nullptr;
    delete vm;  // shows the screen text still gathered
    // With the machine gone, a signal that is merely noted might not be acted on, so the default
    // action comes back.
    removeInterruptHandler();
    if (code != 0 && code != ERR_STOP) {
      // Standard output is written first, so that the program's text comes before the error on a
      // shared terminal.
      std::fflush(stdout);
      reporter.runtimeError(code, VM::GETERRTEXT(), int(line), trace);
      exitCode = EXIT_RUN_ERROR;
    }
    // Judged by exitCode and not by code, so a program ended by STOP counts as a normal end and
    // its documents are saved.
    int documentsCode = finishRunDocuments(hostLink, options, exitCode == EXIT_OK);
    if (exitCode == EXIT_OK) exitCode = documentsCode;
  }
  unloadProgram(program);
  return exitCode;
}

}  // namespace mirel::host
