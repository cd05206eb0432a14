/*
 * Takes a program from source to exit code: compileSource makes the image, loadForRun links it,
 * and runImage runs it inside a RunConsole. The compiler's callback, the console sink and the
 * printer output are process-wide, so each is set for one compile or run and put back afterwards.
 * Two compiles must therefore not overlap.
 */
#include "host/program_runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "host/host_link.h"
#include "host/interrupt.h"
#include "platform/application.h"
#include "platform/charset.h"
#include "runtime/library/vmprint.h"
#include "runtime/messages/mirelbasic.h"
#include "runtime/vm/vm.h"

namespace mirel::host {

namespace {

// The compiler's callback has no context: the reporter of the compile that runs.
DiagnosticReporter* g_reporter = nullptr;

uint8_t reportDiagnostic(const char* argument, int16_t code, int16_t line, int16_t column) {
  // Lines and columns above 32767 are shown unsigned.
  if (g_reporter) g_reporter->compileDiagnostic(code, argument, uint16_t(line), uint16_t(column));
  return 1;
}

// Falls back to the unconverted bytes when the conversion fails, so that a message is still shown.
std::string toConsole(const std::string& text) {
  corekit::CoreString shown;
  if (!corekit::systemTextToConsole(text, shown)) return text;
  return std::string(shown.chars(), shown.length());
}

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
      if (i + 1 < line.size() && line[i + 1] == '\n') ++i;
    }
  }
  std::fputs(toConsole(text).c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

// The message pump's hook during a run: an interrupt writes the gathered
// screen text and ends the process.
void onMessages(void* context) {
  if (!interruptRequested()) return;
  static_cast<ConsoleHost*>(context)->writeGathered();
  std::fflush(nullptr);
  std::_Exit(EXIT_INTERRUPTED);
}

}  // namespace

// One message object serves all calls, so the argument has to be set before the text is fetched.
std::string messageText(int code, const char* argument) {
  static MIRELBASIC messages;
  messages.SETERRTEXT(argument);
  return messages.GETERRTEXT(short(code));
}

// g_reporter is set only around COMPILER, as reportDiagnostic has no other way to reach the
// reporter. finish runs whether or not an image came back.
PROGRAMIMAGE* compileSource(const char* source, const RunOptions& options,
                            DiagnosticReporter& reporter) {
  CompileOptions co{};
  co.reportProc = reportDiagnostic;
  co.sourceName = source;
  co.includeDir = options.includeDir.empty() ? nullptr : options.includeDir.c_str();
  co.listFlag = options.listing;
  co.virtualDefault = !options.nonvirtual;
  co.stackSize = options.stackSize;
  co.warningLevel = int16_t(options.warningLevel);
  co.lineNumbers = options.lineNumbers;
  g_reporter = &reporter;
  PROGRAMIMAGE* image = COMPILER(&co, nullptr);
  g_reporter = nullptr;
  reporter.finish();
  return image;
}

// previous_ is read in the initializer list, before the body installs the new sink; read later, it
// would hold host_ itself.
RunConsole::RunConsole(const RunOptions& options)
    : host_(options.plain || !isatty(STDOUT_FILENO), options.answers),
      previous_(panekit::consoleSink()) {
  panekit::setConsoleSink(&host_);
  library::setPrinterOutput(writePrinterLine);
}

// Runs before host_ is destroyed, so the platform is not left with a pointer to a dead sink.
RunConsole::~RunConsole() {
  library::setPrinterOutput(nullptr);
  panekit::setConsoleSink(previous_);
}

// The static resolver outlives each program loaded with it. source only labels the error line
// here.
LoadedProgram* loadForRun(PROGRAMIMAGE* image, const char* source, HOSTLINK* hostLink) {
  static BuiltinResolver resolver;
  LoadError error{};
  LoadedProgram* program = loadProgram(&image, 1, &resolver, hostLink, error);
  if (!program) {
    std::string text = messageText(error.code, error.argument);
    std::fprintf(stderr, "%s: error %d%s%s\n", source, error.code, text.empty() ? "" : ": ",
                 toConsole(text).c_str());
  }
  return program;
}

// The inner block ends the application and the console before the program is unloaded. console is
// declared first, so it outlives the application whose hook holds its host.
int runImage(PROGRAMIMAGE* image, const char* source, const RunOptions& options,
             DiagnosticReporter& reporter) {
  ConsoleHostLink hostLink(options.traceHost ? stderr : nullptr);
  LoadedProgram* program = loadForRun(image, source, &hostLink);
  if (!program) return EXIT_LOAD_FAILED;
  int exitCode = EXIT_OK;
  {
    RunConsole console(options);
    panekit::APPLICATION application;
    application.setMessageHook(onMessages, &console.host());
    installInterruptHandler();
    VM* vm = new VM(&application, loadedModuleData(program, 0));
    short code = vm->RUN();
    // Read before the machine is deleted; the cast keeps lines above 32767 positive.
    unsigned line = uint16_t(vm->GETERL());
    delete vm;  // shows the screen text still gathered
    removeInterruptHandler();
    // ERR_STOP counts as a normal end, so the exit code stays EXIT_OK.
    if (code != 0 && code != ERR_STOP) {
      // Brings the program's own output out before the error is reported.
      std::fflush(stdout);
      reporter.runtimeError(code, VM::GETERRTEXT(), int(line));
      exitCode = EXIT_RUN_ERROR;
    }
  }
  unloadProgram(program);
  return exitCode;
}

}  // namespace mirel::host
