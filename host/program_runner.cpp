#include "host/program_runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "host/builtin_resolver.h"
#include "host/console_host.h"
#include "host/host_link.h"
#include "host/loader.h"
#include "platform/application.h"
#include "platform/charset.h"
#include "runtime/library/vmprint.h"
#include "runtime/messages/mirelbasic.h"
#include "runtime/vm/vm.h"

namespace mirel::host {

namespace {

// The source name as given on the command line, for diagnostics.
const char* g_diagnosticSource = "";

std::string toConsole(const std::string& text) {
  corekit::CoreString shown;
  if (!corekit::systemTextToConsole(text, shown)) return text;
  return std::string(shown.chars(), shown.length());
}

uint8_t reportDiagnostic(const char* argument, int16_t code, int16_t line, int16_t column) {
  std::string text = messageText(code, argument);
  std::fprintf(stderr, "%s:%u:%u: %s %d%s%s\n", g_diagnosticSource, unsigned(uint16_t(line)),
               unsigned(uint16_t(column)), code >= 2000 && code < 9999 ? "warning" : "error", code,
               text.empty() ? "" : ": ", toConsole(text).c_str());
  return 1;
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
  return 0;
}

}  // namespace

std::string messageText(int code, const char* argument) {
  static MIRELBASIC messages;
  messages.SETERRTEXT(argument);
  return messages.GETERRTEXT(short(code));
}

PROGRAMIMAGE* compileSource(const char* source, const RunOptions& options) {
  g_diagnosticSource = source;
  CompileOptions co{};
  co.reportProc = reportDiagnostic;
  co.sourceName = source;
  co.includeDir = options.includeDir.empty() ? nullptr : options.includeDir.c_str();
  co.listFlag = options.listing;
  co.virtualDefault = !options.nonvirtual;
  co.stackSize = options.stackSize;
  co.warningLevel = int16_t(options.warningLevel);
  co.lineNumbers = options.lineNumbers;
  return COMPILER(&co, nullptr);
}

int runImage(PROGRAMIMAGE* image, const char* source, const RunOptions& options) {
  BuiltinResolver resolver;
  ConsoleHostLink hostLink(options.traceHost ? stderr : nullptr);
  LoadError error{};
  LoadedProgram* program = loadProgram(&image, 1, &resolver, &hostLink, error);
  if (!program) {
    std::string text = messageText(error.code, error.argument);
    std::fprintf(stderr, "%s: error %d%s%s\n", source, error.code, text.empty() ? "" : ": ",
                 toConsole(text).c_str());
    return EXIT_LOAD_FAILED;
  }
  ConsoleHost console(options.plain || !isatty(STDOUT_FILENO), options.answers);
  panekit::ConsoleSink* previous = panekit::consoleSink();
  panekit::setConsoleSink(&console);
  library::setPrinterOutput(writePrinterLine);
  int exitCode = EXIT_OK;
  {
    panekit::APPLICATION application;
    VM* vm = new VM(&application, loadedModuleData(program, 0));
    short code = vm->RUN();
    unsigned line = uint16_t(vm->GETERL());
    delete vm;  // shows the screen text still gathered
    if (code != 0 && code != ERR_STOP) {
      std::string text = messageText(code, VM::GETERRTEXT());
      std::fprintf(stderr, "%s:%u: error %d%s%s\n", source, line, code, text.empty() ? "" : ": ",
                   toConsole(text).c_str());
      exitCode = EXIT_RUN_ERROR;
    }
  }
  library::setPrinterOutput(nullptr);
  panekit::setConsoleSink(previous);
  unloadProgram(program);
  return exitCode;
}

}  // namespace mirel::host
