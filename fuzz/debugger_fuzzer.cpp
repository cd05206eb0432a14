// The debugger: random command lines against a program that it runs,
// pauses at breakpoints and steps through, with procedures, a record, an
// array and an object to print and set. The input is the command file, one
// command a line; what the debugger writes is thrown away.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_engine.h"
#include "host/debugger/debugger.h"
#include "host/embed/compile_program.h"
#include "host/mirel/diagnostics.h"
#include "host/mirel/program_runner.h"

namespace {

using namespace mirel;

// Its loops are bounded by constants the commands cannot change much: a
// `set` of a large number is dropped (below), so every run ends soon.
const char* const PROGRAM = R"(TYPE Point
  X AS INTEGER
  Y AS DOUBLE
  Label AS STRING * 8
END TYPE
CLASS Counter
  PUBLIC
  Total AS LONG
  SUB Add(N AS LONG)
END CLASS
SUB Counter.Add(N AS LONG)
  Total = Total + N
END SUB
DECLARE FUNCTION Twice(N)
DIM P AS Point, Items(5) AS INTEGER, Names$(3), Grid(1 TO 2, 0 TO 1) AS LONG
DIM C AS Counter
SUB Fill(A() AS INTEGER, K)
  FOR I = 0 TO 5
    A(I) = I * K
  NEXT
END SUB
FUNCTION Twice(N)
  Twice = N * 2
END FUNCTION
P.X = 3: P.Y = 2.5: P.Label = "here"
Names$(1) = "one": Grid(2, 1) = 70000
Fill Items(), 3
FOR J = 1 TO 4
  S = S + Twice(J)
  C.Add J
NEXT
ON ERROR GOTO Trapped
Z = 0
Q = 1 / Z
PRINT "S ="; S; Q
END
Trapped:
RESUME NEXT
)";

struct Prepared {
  std::string source;
  std::string commands;
  PROGRAMIMAGE* image = nullptr;
};

void ignoreDiagnostic(void*, const CompileDiagnostic&) {}

Prepared& prepared() {
  static Prepared p = [] {
    Prepared r;
    const std::string& folder = fuzz::scratchFolder();
    if (folder.empty()) std::abort();
    r.source = folder + "/debugged.bas";
    r.commands = folder + "/debugged.commands";
    if (FILE* f = std::fopen(r.source.c_str(), "w")) {
      std::fputs(PROGRAM, f);
      std::fclose(f);
    }
    r.image = host::compileProgram(r.source.c_str(), PROGRAM, host::CompileSettings{},
                                   ignoreDiagnostic, nullptr);
    if (!r.image) std::abort();
    return r;
  }();
  return p;
}

// A `set` whose value is more than a few characters could make a loop
// run for ages; such lines are left out.
bool tameLine(const std::string& line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.compare(start, 3, "set") != 0) return true;
  size_t equals = line.find('=');
  return equals == std::string::npos || line.size() - equals <= 5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::prepareProcess();
  Prepared& p = prepared();
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::string commands, line;
  int count = 0;
  while (std::getline(input, line) && count < 64) {
    if (line.find('\0') != std::string::npos || !tameLine(line)) continue;
    commands += line + "\n";
    ++count;
  }
  if (FILE* f = std::fopen(p.commands.c_str(), "w")) {
    std::fputs(commands.c_str(), f);
    std::fclose(f);
  }
  // The debugger writes to standard output and error: both are thrown away.
  std::fflush(stdout);
  std::fflush(stderr);
  int savedOut = ::dup(1), savedErr = ::dup(2);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ::dup2(null, 1);
  ::dup2(null, 2);
  {
    host::RunOptions options;
    options.plain = true;
    host::DiagnosticReporter reporter(p.source, host::DiagnosticForm::ONE_LINE);
    host::debugImage(p.image, p.source.c_str(), options, p.commands, reporter);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  ::close(null);
  return 0;
}
