// The mirel command line: commands, options (one table that both the
// parser and the help text read), and the help and version texts.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "host/mirel/program_runner.h"

namespace mirel::host {

struct CommandLine {
  std::string command;  // run, compile, disasm, debug, fmt, help, version
  std::string program;
  std::vector<std::string> files;  // fmt
  bool check = false;              // fmt --check
  std::string output;              // compile -o
  std::string commandsFile;        // debug --commands
  std::string helpTopic;           // help COMMAND
  std::string diagnostics;         // --diagnostics value, "" when not given
  // Of the message texts: --lang, else MIREL_LANG, else German.
  bool english = false;
  bool languageGiven = false;            // --lang was given
  std::vector<std::string> includeDirs;  // every --include, in order (lsp)
  RunOptions options;
};

// Parses the arguments; false with a one-line problem in `problem` for
// wrong usage.
bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& problem);

// `mirel --help` (topic empty) or `mirel help COMMAND`; false when the
// topic is not a command.
bool writeHelp(const std::string& topic, FILE* out);
void writeVersion(FILE* out);
// The one-line hint after a usage problem.
void writeUsageHint(const std::string& problem, FILE* out);

}  // namespace mirel::host
