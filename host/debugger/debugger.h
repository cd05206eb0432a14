// `mirel debug`: a line debugger on the machine's breakpoint and
// single-step hooks, with gdb's words where they fit: break LINE,
// delete [LINE], run, continue, step, next, finish, print NAME,
// set NAME = VALUE, where, list [LINE], help, quit. Commands come from
// readline in a terminal, from standard input otherwise, or from a file
// (--commands). Its own output goes to standard output between the
// program's lines, as plain text a test can compare. An untrapped run-time
// error stops the program in the debugger at its line.
#pragma once
#include <string>

#include "common/image.h"
#include "host/mirel/diagnostics.h"
#include "host/mirel/program_runner.h"

namespace mirel::host {

// Runs the debugger on the image; returns the exit code (2 when the
// program's last run ended with an untrapped error, else 0; 3 when loading
// failed; 64 when the command file cannot be read).
int debugImage(PROGRAMIMAGE* image, const char* source, const RunOptions& options,
               const std::string& commandsFile, DiagnosticReporter& reporter);

}  // namespace mirel::host
