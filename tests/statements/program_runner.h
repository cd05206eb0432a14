// Compiles a source text, loads it, runs it on a machine and reads its
// module variables back by name.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "compiler/driver/compile_job.h"
#include "host/loader/loader.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {

using VariableValue = std::variant<double, std::string>;

class ProgramRunner {
 public:
  ProgramRunner() = default;
  ~ProgramRunner();
  ProgramRunner(const ProgramRunner&) = delete;
  ProgramRunner& operator=(const ProgramRunner&) = delete;

  // Compiles, loads and runs; false (with a reason) when any step failed.
  // The run's result code is kept in runResult().
  bool run(const std::string& source, std::string& why);

  short runResult() const { return runResult_; }
  // Machine stack depth before and after the run.
  int stackBefore() const { return stackBefore_; }
  int stackAfter() const { return stackAfter_; }
  // Value of a module variable (numbers as double); false when unknown.
  bool read(const char* name, VariableValue& value) const;

  CompileHarness& harness() { return harness_; }

 private:
  CompileHarness harness_;
  LoadedProgram* program_ = nullptr;
  short runResult_ = 0;
  int stackBefore_ = 0;
  int stackAfter_ = 0;
};

}  // namespace mirel::test
