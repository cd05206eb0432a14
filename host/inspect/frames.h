// The procedure frames of a machine, innermost first, found by walking the
// frame records (caller's image, fp, return address, pb) from the machine's
// fp up to the module level, where fp is the stack size. Each frame's
// procedure is the 'P' or 'L' record of the CODE@ record that holds its
// code address; its line is the current line for the innermost frame and
// the line of the call for the others.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/module_view.h"

class VM;

namespace mirel::host {

struct Frame {
  const unsigned char* procedure;  // null for the main program
  uint16_t fp;                     // frame record's offset; the stack size at module level
  uint16_t pb;                     // parameter base
  uint16_t codeAddress;            // where the frame is: pc, or the return address
  int line;
};

// The frames of `vm` running the module of `view`, innermost first; the
// last is the main program. `innermostLine` is the line to show for the
// frame that runs.
std::vector<Frame> walkFrames(const VM& vm, const MODULEVIEW& view, int innermostLine);

// The frame's procedure as the program names it, in the names section's
// upper case: NAME, or CLASS.NAME for a method; "main program" for the
// module level.
std::string frameName(const MODULEVIEW& view, const Frame& frame);

// The procedure's stored name without its decoration (CLASS$NAME for a
// method), as STATIC locals name it after '@'; empty when unnamed.
std::string storedProcedureName(const MODULEVIEW& view, const unsigned char* procedure);

// The line of the last LINE instruction before `address` in the code, 0
// when there is none.
int lineBefore(const unsigned char* code, uint16_t codeSize, uint16_t address);

// The line the next instruction of `vm` is on: the operand of the LINE
// instruction it is, else that of the last LINE instruction before it.
int lineAhead(const VM& vm);

}  // namespace mirel::host
