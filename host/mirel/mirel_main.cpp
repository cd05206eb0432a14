// The mirel command: compile, run, inspect and debug MirelBASIC programs.
// `mirel --help` lists the commands and options.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/module_view.h"
#include "compiler/driver/runtime_binding.h"
#include "host/debugger/debugger.h"
#include "host/embed/message_text.h"
#include "host/embed/program_file.h"
#include "host/embed/sandbox.h"
#include "host/lsp/server.h"
#include "host/mirel/command_line.h"
#include "host/mirel/command_table_page.h"
#include "host/mirel/disassembler.h"
#include "host/mirel/format_command.h"
#include "host/mirel/program_runner.h"
#include "runtime/messages/mirelbasic.h"
#include "runtime/vm/vm.h"

using namespace mirel;
using namespace mirel::host;

namespace {

bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Excerpts in a terminal unless --plain; --diagnostics decides over both.
DiagnosticForm diagnosticForm(const CommandLine& line) {
  if (line.diagnostics == "excerpt") return DiagnosticForm::EXCERPT;
  if (line.diagnostics == "plain") return DiagnosticForm::ONE_LINE;
  return !line.options.plain && isatty(STDERR_FILENO) ? DiagnosticForm::EXCERPT
                                                      : DiagnosticForm::ONE_LINE;
}

}  // namespace

int main(int argc, char** argv) {
  // The command holds the compiler and the run time in one program.
  BindLinkedRuntime(MRRUN_STACKSPACE);
  // Not in the help: the guide's table of host commands (docs/document-host.md).
  if (argc == 2 && std::strcmp(argv[1], "--command-table") == 0) {
    std::fputs(commandTablePage().c_str(), stdout);
    return EXIT_OK;
  }
  CommandLine line;
  std::string problem;
  if (!parseCommandLine(argc, argv, line, problem)) {
    writeUsageHint(problem, stderr);
    return EXIT_USAGE;
  }
  hostMessages().SETLANGUAGE(line.english ? messages::MessageLanguage::ENGLISH
                                          : messages::MessageLanguage::GERMAN);
  if (line.command == "version") {
    writeVersion(stdout);
    return EXIT_OK;
  }
  if (line.command == "help") {
    if (writeHelp(line.helpTopic, stdout)) return EXIT_OK;
    writeUsageHint("no command '" + line.helpTopic + "'", stderr);
    return EXIT_USAGE;
  }
  if (line.command == "lsp") {
    lsp::ServerSettings settings;
    settings.includeDirs = line.includeDirs;
    settings.english = line.english;
    settings.languageGiven = line.languageGiven;
    return lsp::runServer(settings);
  }
  if (line.command == "fmt") {
    line.options.diagnostics = diagnosticForm(line);
    return formatFiles(line.files, line.check, line.options);
  }
  const std::string& program = line.program;
  bool module = endsWith(program, ".mrm");
  // A source is read once: what was checked is what is compiled (a pipe
  // cannot be read twice, a file may change in between).
  std::string sourceBytes;
  std::string refusal = readProgramFile(program, !module, sourceBytes);
  if (!refusal.empty()) {
    std::fprintf(stderr, "mirel: %s\n", refusal.c_str());
    return EXIT_COMPILE_FAILED;
  }
  if (module && line.command == "compile") {
    writeUsageHint("compile needs a source, not a module file", stderr);
    return EXIT_USAGE;
  }
  // The confinement holds from loading on: LIB libraries are refused by
  // the loader. The program file itself is the user's own.
  Sandbox sandbox;
  if (!line.options.sandbox.empty() && !sandbox.enter(line.options.sandbox, problem)) {
    std::fprintf(stderr, "mirel: %s\n", problem.c_str());
    return EXIT_USAGE;
  }
  line.options.diagnostics = diagnosticForm(line);
  DiagnosticReporter reporter(program, line.options.diagnostics);
  if (!module) reporter.source().useBytes(sourceBytes);
  int code = EXIT_OK;
  PROGRAMIMAGE* image = readProgram(program.c_str(), sourceBytes, line.options, reporter, code);
  if (!image) return code;
  if (module) reporter.setSourceFile(sourceFileOf(*image, program));
  if (line.command == "run")
    code = runImage(image, program.c_str(), line.options, reporter);
  else if (line.command == "debug")
    code = debugImage(image, program.c_str(), line.options, line.commandsFile, reporter);
  else if (line.command == "disasm")
    disassemble(*image, stdout);
  else if (!line.output.empty())
    code = writeModule(*image, line.output.c_str());
  destroyProgramImage(image);
  return code;
}
