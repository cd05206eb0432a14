// `mirel fmt [--check] FILE...`: formats sources in place, or with --check
// shows what formatting would change.
#pragma once
#include <string>
#include <vector>

#include "host/mirel/program_runner.h"

namespace mirel::host {

// Each file is compiled first: one with errors is reported with its
// diagnostics and left as it is. The formatted text must compile to the
// same image, else the file is left as it is and reported. Without `check`
// a changed file is replaced (through a temporary file beside it, with the
// same permissions); with `check` nothing is written and the diff goes to
// standard output. Returns 0, or 1 when any file was not formatted, could
// not be read or written, or does not compile.
int formatFiles(const std::vector<std::string>& files, bool check, const RunOptions& options);

}  // namespace mirel::host
