/*
 * Runs COMPILER for tests and gathers what it reports. The compile methods differ only in the
 * options and image they hand to run(), which sets current_ for the length of the call so that the
 * static callback Collect() can find its harness. Diagnostics add up over successive runs, and
 * resulting images live until the harness is destroyed.
 */
#include "tests/support/compile_harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/module_view.h"

namespace mirel::test {

CompileHarness* CompileHarness::current_ = nullptr;

std::ostream& operator<<(std::ostream& out, const Diagnostic& d) {
  return out << "{" << d.code << ", \"" << d.argument << "\", " << d.line << ", " << d.column
             << "}";
}

CompileHarness::CompileHarness() {
  options_.reportProc = &Collect;
  options_.warningLevel = 2;
  options_.lineNumbers = 1;
}

CompileHarness::~CompileHarness() {
  for (PROGRAMIMAGE* image : images_) destroyProgramImage(image);
}

uint8_t CompileHarness::Collect(const char* argument, int16_t code, int16_t line, int16_t column) {
  CompileHarness* self = current_;
  if (self == nullptr) return 1;
  self->diagnostics_.push_back({code, argument ? argument : "", line, column});
  // The result 1 means go on and 0 means stop. With stopAt_ at 1 the first diagnostic already
  // gives 0, as 1 < 1 is false; a stopAt_ of 0 never stops.
  return self->stopAt_ == 0 || int(self->diagnostics_.size()) < self->stopAt_;
}

PROGRAMIMAGE* CompileHarness::run(PROGRAMIMAGE* image) {
  current_ = this;
  PROGRAMIMAGE* result = COMPILER(&options_, image);
  current_ = nullptr;
  if (result) images_.insert(result);
  return result;
}

PROGRAMIMAGE* CompileHarness::compile(const std::string& source, const char* name) {
  // Copied into a member because options_.sourceText goes on pointing at it after this method
  // returns.
  source_ = source;
  options_.sourceName = name;
  options_.sourceText = source_.c_str();
  return run(nullptr);
}

PROGRAMIMAGE* CompileHarness::compileFile(const char* name) {
  options_.sourceName = name;
  // Clears the pointer an earlier compile() may have left, so that only the name is passed.
  options_.sourceText = nullptr;
  return run(nullptr);
}

PROGRAMIMAGE* CompileHarness::recompile(PROGRAMIMAGE* image) { return run(image); }

std::vector<int16_t> CompileHarness::codes() const {
  std::vector<int16_t> result;
  for (const Diagnostic& d : diagnostics_) result.push_back(d.code);
  return result;
}

TempFolder::TempFolder() {
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer. If it fails,
  // path_ stays empty and the destructor removes nothing.
  std::string pattern = ::testing::TempDir() + "mirelXXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
  std::string full = file(name);
  // The temporary stream is closed at the end of this statement, so the file is written out before
  // its path is returned.
  std::ofstream(full, std::ios::binary) << bytes;
  return full;
}

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<unsigned char> tokenStream(const PROGRAMIMAGE* image) {
  if (image == nullptr || image->tokens == nullptr) return {};
  return {image->tokens, image->tokens + image->header.tokensSize};
}

}  // namespace mirel::test
