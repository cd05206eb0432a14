// The calls that led to an untrapped run-time error, innermost first: for
// each frame its procedure as the program writes it and the place of the
// code it was at (the failing statement, else the call), in an INCLUDE file
// too. The console writes them after the error's line.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/module_view.h"
#include "host/inspect/frames.h"
#include "host/inspect/source_places.h"
#include "host/loader/loader.h"

class VM;

namespace mirel::host {

struct TracebackFrame {
  std::string procedure;  // "SUB Outer", "FUNCTION Fib&"; empty for the main program
  std::string file;       // empty: the main source
  int line;
};

// The text of line `line` of `file` (empty: the main source); false when
// there is none.
using LineText = std::function<bool(const std::string& file, int line, std::string& text)>;

// `name` as `text` writes it: the first whole word there that equals it but
// for case; `name` itself when there is none. `suffix`, when given,
// receives the type character written right after it (%, &, !, # or $), if
// any.
std::string spelledAsIn(const std::string& text, const std::string& name,
                        std::string* suffix = nullptr);

// The frame's procedure spelled as its SUB or FUNCTION line writes it
// (Circle.Area), else as frameName gives it; `suffix` as for spelledAsIn.
std::string writtenProcedureName(const MODULEVIEW& view, const VMDATA& data, const Frame& frame,
                                 const SourcePlaces& places, const LineText& lineText,
                                 std::string* suffix = nullptr);

// The frames of `vm`, stopped by an error on `errorLine` (ERL), in the
// main module of `program`. Empty when the error is not in that module's
// code.
std::vector<TracebackFrame> tracebackOf(const VM& vm, LoadedProgram* program, int errorLine,
                                        const SourcePlaces& places, const LineText& lineText);

}  // namespace mirel::host
