// Files and input: random file contents read through LINE INPUT #, INPUT #
// (every type of field) and INPUT from a scripted console, and random
// strings written with WRITE # and read back with INPUT #, which must give
// each string back unchanged.
//
// The input is three parts separated by NUL bytes: the file's contents,
// the console's lines (LF between them), the strings (LF between them).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/memory_access.h"
#include "common/module_view.h"
#include "fuzz/fuzz_engine.h"
#include "host/inspect/module_variables.h"
#include "host/loader/image_run.h"
#include "platform/console_sink.h"
#include "platform/far_memory.h"
#include "platform/file_guard.h"
#include "runtime/vm/vm.h"

namespace {

using namespace mirel;

// Reads the file every way there is, writes each string and reads it back
// (BAD counts the strings that came back changed), then reads the console
// until its lines run out (Cancel ends the program).
const char* const PROGRAM = R"(ON ERROR GOTO Failed
OPEN "I", #1, "data.txt"
WHILE NOT EOF(1)
  LINE INPUT #1, L$
WEND
CLOSE #1
OPEN "I", #1, "data.txt"
WHILE NOT EOF(1)
  INPUT #1, S$, D#, I%, G&, F!
WEND
CLOSE #1
BAD = 0: COUNT = 0
OPEN "I", #2, "strings.txt"
WHILE NOT EOF(2)
  LINE INPUT #2, Want$
  OPEN "O", #3, "round.txt"
  WRITE #3, Want$, LEN(Want$), Want$
  CLOSE #3
  OPEN "I", #3, "round.txt"
  INPUT #3, Got$, Length, Again$
  CLOSE #3
  IF Got$ <> Want$ OR Again$ <> Want$ OR Length <> LEN(Want$) THEN BAD = BAD + 1
  COUNT = COUNT + 1
WEND
CLOSE
INPUT "text and number"; T$, N
LINE INPUT "a line"; U$
INPUT V%, W#
END
Failed:
RESUME NEXT
)";

// The console's lines, one per input; then the input has ended.
class ScriptedConsole : public panekit::ConsoleSink {
 public:
  std::vector<std::string> lines;
  size_t next = 0;
  int showMessageBox(const panekit::MessageBoxRequest&) override { return 1; }
  bool readInputLine(const panekit::InputRequest&, corekit::CoreString& line) override {
    if (next >= lines.size()) return false;
    line.assign(lines[next++]);
    return true;
  }
};

void writeFile(const char* name, const std::string& bytes) {
  int fd =
      ::openat(fuzz::guardedScratchFolder(), name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += size_t(n);
  }
  ::close(fd);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

double variable(LoadedProgram* program, const char* name) {
  ModuleVariable v;
  if (!program || !findModuleVariable(*loadedModuleView(program, 0), name, v)) return -1;
  corekit::FarPtr at = moduleVariableAddress(*loadedModuleData(program, 0), v);
  const unsigned char* bytes = corekit::farResolve(at, 8);
  return bytes ? load<double>(bytes) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::prepareProcess();
  static PROGRAMIMAGE* image = fuzz::compileText(PROGRAM);
  if (!image) std::abort();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  for (int p = 0, at = 0; p < 3 && size_t(at) <= input.size(); ++p) {
    size_t end = p < 2 ? input.find('\0', size_t(at)) : std::string::npos;
    if (end == std::string::npos) end = input.size();
    parts[p] = input.substr(size_t(at), end - size_t(at));
    at = int(end) + 1;
  }
  writeFile("data.txt", parts[0]);
  // A string to round-trip is one line of text: no line end, no Ctrl-Z (the
  // end of a text file) and not longer than an input line holds once quoted.
  std::string strings;
  for (std::string s : splitLines(parts[2])) {
    std::string kept;
    for (char c : s)
      if (c != '\r' && c != '\x1a' && c != '\0') kept += c;
    if (kept.size() > 60) kept.resize(60);
    strings += kept + "\r\n";
  }
  writeFile("strings.txt", strings);

  ScriptedConsole console;
  console.lines = splitLines(parts[1]);
  panekit::ConsoleSink* previous = panekit::consoleSink();
  panekit::setConsoleSink(&console);
  {
    ImageRun run(image);
    if (run.loaded()) {
      VM& machine = run.machine();
      // The program ends on every input (its loops end with the file, the
      // console's lines run out): the cap only keeps a fault from hanging.
      for (uint32_t step = 0; step < fuzz::STEP_CAP && machine.ISRUNNING(); ++step)
        if (machine.STEP() >= FIRST_FATAL_ERROR) break;
      // A string WRITE # wrote must come back from INPUT # as it was.
      if (!machine.ISRUNNING() && variable(run.program(), "BAD") > 0) std::abort();
    }
  }
  panekit::setConsoleSink(previous);
  return 0;
}
