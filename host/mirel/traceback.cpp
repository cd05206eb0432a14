/*
 * Turns a machine stopped by an error into traceback entries that name procedures as the source
 * spells them. tracebackOf walks the frames and asks writtenProcedureName for each name; that
 * finds the header line from the procedure's code address and lets spelledAsIn pick the spelling
 * out of its text. When no spelling is found, the name from frameName stands.
 */
#include "host/mirel/traceback.h"

#include <cctype>
#include <cstring>

#include "common/decorated_name.h"
#include "common/record_layout.h"
#include "platform/far_memory.h"
#include "runtime/vm/vm.h"

namespace mirel::host {

// Tries each position and skips matches inside a longer word: OUTER in "SUB Outer (n)" is found at
// 4, between two blanks, and gives "Outer", while "SUB Outer2" gives no match.
std::string spelledAsIn(const std::string& text, const std::string& name, std::string* suffix) {
  auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = 0; at + name.size() <= text.size(); ++at) {
    if ((at > 0 && wordChar(text[at - 1])) ||
        (at + name.size() < text.size() && wordChar(text[at + name.size()])))
      continue;
    std::string candidate = text.substr(at, name.size());
    if (!sameName(candidate.c_str(), name.c_str())) continue;
    size_t next = at + name.size();
    if (suffix && next < text.size() && std::strchr("%&!#$", text[next]))
      *suffix = text.substr(next, 1);
    return candidate;
  }
  return name;
}

std::string writtenProcedureName(const MODULEVIEW& view, const VMDATA& data, const Frame& frame,
                                 const SourcePlaces& places, const LineText& lineText,
                                 std::string* suffix) {
  std::string name = frameName(view, frame);
  if (!frame.procedure) return name;
  const unsigned char* code = corekit::farResolve(data.code, data.codeSize);
  uint16_t start = recordWord(frame.procedure, REC_PROC_ADDRESS);
  // The header is the statement whose code comes before the procedure's
  // first instruction; in an INCLUDE file it may have made no code, so the
  // statement at the first instruction is tried too.
  std::string text, file;
  int line = 0;
  // The cast keeps both elements uint16_t: start + 1 is an int, and the list must have one type.
  for (uint16_t before : {start, uint16_t(start + 1)}) {
    if (places.includePlaceBefore(before, file, line)) {
      if (lineText(file, line, text) && spelledAsIn(text, name) != name)
        return spelledAsIn(text, name, suffix);
    } else {
      int header = lineBefore(code, data.codeSize, start);
      if (lineText("", header, text)) return spelledAsIn(text, name, suffix);
      return name;
    }
  }
  return name;
}

std::vector<TracebackFrame> tracebackOf(const VM& vm, LoadedProgram* program, int errorLine,
                                        const SourcePlaces& places, const LineText& lineText) {
  std::vector<TracebackFrame> trace;
  const VMDATA* data = loadedModuleData(program, 0);
  const MODULEVIEW* view = loadedModuleView(program, 0);
  // An error inside a LIBRARY module's code: its frames are not this view's.
  if (!data || !view || vm.image != data) return trace;
  for (const Frame& frame : walkFrames(vm, *view, errorLine)) {
    TracebackFrame shown{"", "", frame.line};
    if (frame.procedure) {
      // Fresh for each frame, because spelledAsIn writes it only when it finds a type character;
      // one kept from an earlier frame would stick to the next name.
      std::string suffix;
      std::string name = writtenProcedureName(*view, *data, frame, places, lineText, &suffix);
      bool function = recordByte(frame.procedure, REC_PROC_RESULT) != DT_VOID;
      shown.procedure = std::string(function ? "FUNCTION " : "SUB ") + name + suffix;
    }
    // Starts from the main source and the frame's own line; an INCLUDE place replaces both.
    places.includePlaceBefore(frame.codeAddress, shown.file, shown.line);
    trace.push_back(std::move(shown));
  }
  return trace;
}

}  // namespace mirel::host
