// Calls COMPILER on a text in memory and collects every diagnostic that
// reaches the host's callback (code, argument, line, column).
#pragma once
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/image.h"
#include "compiler/driver/compile_job.h"

namespace mirel::test {

struct Diagnostic {
  int16_t code;
  std::string argument;
  int16_t line;
  int16_t column;
  bool operator==(const Diagnostic&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Diagnostic& d);

class CompileHarness {
 public:
  // Options: all warnings, line numbers on, everything else 0.
  CompileHarness();
  ~CompileHarness();
  CompileHarness(const CompileHarness&) = delete;
  CompileHarness& operator=(const CompileHarness&) = delete;

  CompileOptions& options() { return options_; }

  // Compiles `source` from memory under `name`; the image (or null) stays
  // owned by the harness.
  PROGRAMIMAGE* compile(const std::string& source, const char* name = "test.bas");
  // Compiles the file `name` (sourceText null).
  PROGRAMIMAGE* compileFile(const char* name);
  // Compiles `image` again from its token stream.
  PROGRAMIMAGE* recompile(PROGRAMIMAGE* image);

  // The callback answers stop from the n-th diagnostic on (1-based; 0 never).
  void stopAt(int n) { stopAt_ = n; }

  const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
  std::vector<int16_t> codes() const;
  void clear() { diagnostics_.clear(); }

 private:
  PROGRAMIMAGE* run(PROGRAMIMAGE* image);
  static uint8_t Collect(const char* argument, int16_t code, int16_t line, int16_t column);

  CompileOptions options_{};
  std::string source_;
  std::vector<Diagnostic> diagnostics_;
  std::set<PROGRAMIMAGE*> images_;
  int stopAt_ = 0;
  static CompileHarness* current_;
};

// A fresh folder under the test temp directory, removed with its content.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  // path()/name
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes bytes into path()/name and returns its full name.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};
std::string readFile(const std::string& name);

// The recorded token stream of an image as bytes.
std::vector<unsigned char> tokenStream(const PROGRAMIMAGE* image);

}  // namespace mirel::test
