// Over every program test, guide example and example program: formatting
// twice gives the text of formatting once, and a program that compiles
// compiles to the same module file, byte for byte, once formatted. An image
// holds values that depend on what the process compiled before, so each
// text is compiled in a fork of the same process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/module_view.h"
#include "compiler/format/format_source.h"
#include "compiler/modulefile/module_file.h"
#include "host/embed/compile_program.h"

namespace mirel::format {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The module file of `text` compiled as `file` in its folder (INCLUDE files
// are found there); empty when it does not compile.
std::string CompiledModule(const fs::path& file, const std::string& text, const fs::path& module) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(file.parent_path().c_str()) != 0) _exit(2);
    host::CompileSettings settings;
    std::string name = file.filename().string();
    PROGRAMIMAGE* image = host::compileProgram(
        name.c_str(), text.c_str(), settings, [](void*, const CompileDiagnostic&) {}, nullptr);
    _exit(image && SaveModuleFile(*image, module.c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::string bytes;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) bytes = ReadAll(module);
  std::remove(module.c_str());
  return bytes;
}

std::vector<fs::path> Programs() {
  std::vector<fs::path> files;
  for (const char* folder : {"tests/programs", "examples"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MIREL_SOURCE_DIR) / folder))
      if (entry.is_regular_file() && entry.path().extension() == ".bas")
        files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FormatCorpus, IdempotentAndSameModule) {
  std::vector<fs::path> files = Programs();
  ASSERT_GT(files.size(), 100u);
  fs::path module =
      fs::temp_directory_path() / ("format_corpus_" + std::to_string(getpid()) + ".mrm");
  int compiled = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::string text = ReadAll(file);
    FormatResult once = FormatSource(text);
    ASSERT_EQ(once.status, 0);
    FormatResult twice = FormatSource(once.text);
    EXPECT_EQ(twice.text, once.text);
    std::string before = CompiledModule(file, text, module);
    if (before.empty()) continue;  // error tests: nothing to compare
    ++compiled;
    EXPECT_EQ(CompiledModule(file, once.text, module), before);
  }
  EXPECT_GT(compiled, 100);
}

}  // namespace
}  // namespace mirel::format
