// Source text through the formatter: it must not crash, formatting again
// must change nothing, and when the input compiles the formatted text must
// compile to the same module file. An image holds values that depend on
// what the process compiled before, so each text is compiled in a fork.
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/module_view.h"
#include "compiler/format/format_source.h"
#include "compiler/modulefile/module_file.h"
#include "fuzz/fuzz_engine.h"

namespace {

// The module file bytes of `source`, or "" when it does not compile.
std::string compiledModule(const std::string& source) {
  using namespace mirel;
  std::string path = "format_fuzz_" + std::to_string(getpid()) + ".mrm";
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    PROGRAMIMAGE* image = fuzz::compileText(source);
    _exit(image && SaveModuleFile(*image, path.c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) std::abort();  // the compiler itself crashed
  std::string bytes;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  }
  std::remove(path.c_str());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  fuzz::prepareProcess();
  std::string source(reinterpret_cast<const char*>(data), size);
  // The compiler takes the text up to its first NUL.
  source.resize(source.find('\0') == std::string::npos ? source.size() : source.find('\0'));
  format::FormatResult once = format::FormatSource(source);
  if (once.status != 0) return 0;
  format::FormatResult twice = format::FormatSource(once.text);
  if (twice.text != once.text) std::abort();
  if (!once.changed) return 0;
  std::string before = compiledModule(source);
  if (!before.empty() && compiledModule(once.text) != before) std::abort();
  return 0;
}
