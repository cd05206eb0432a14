// The check made on a program file (named on mirel's command line, or
// given to the embedding interface) before it is compiled or loaded: the
// file must open as a regular file and, for a source, hold text. The reason
// is the system's own, the name as the user typed it.
#pragma once
#include <string>

#include "common/image.h"

namespace mirel::host {

// Empty when `path` can be used as a program; otherwise the line to show,
// e.g. "cannot open 'missing.bas': No such file or directory".
// With `source` the file must also be text (no NUL bytes).
std::string checkProgramFile(const std::string& path, bool source);
// The same check, reading the file once: for a source, `bytes` gets what
// was read (its contents, at most one byte more than a source may hold), to
// be compiled with compileProgramBytes. A pipe or a file that changes is
// then compiled as it was checked.
std::string readProgramFile(const std::string& path, bool source, std::string& bytes);

// The source file to show lines of for `program`: the program itself, or
// for a module file (.mrm) the source it was compiled from (its recorded
// name, else that name in lower case), "" when that is not there.
std::string sourceFileOf(const PROGRAMIMAGE& image, const std::string& program);

}  // namespace mirel::host
