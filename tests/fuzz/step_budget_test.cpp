// How long the fuzz targets let a program run: beyond the base number of
// steps while it keeps reaching new code, not much longer in a loop that
// reaches none.
#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"
#include "common/module_view.h"
#include "fuzz/fuzz_engine.h"

using namespace mirel;

namespace {

// The statement `count` times, then a call that recurses until the stack
// overflows: the run ends with that fatal error only when it reached the end.
std::string repeated(const std::string& statement, int count) {
  std::string source = "DECLARE SUB Deeper ()\n";
  for (int i = 0; i < count; ++i) source += statement + "\n";
  return source + "Deeper\nSUB Deeper ()\n  Deeper\nEND SUB\n";
}

int run(const std::string& source) {
  fuzz::prepareProcess();
  PROGRAMIMAGE* image = fuzz::compileText(source);
  if (image == nullptr) return -1;
  const int code = fuzz::loadAndRun(image);
  destroyProgramImage(image);
  return code;
}

}  // namespace

TEST(StepBudget, RunsAsLongAsTheProgramMakesProgress) {
  struct Case {
    const char* name;
    std::string source;
    int code;  // ERR_STACK_OVERFLOW: ran to its end; 0: cut off before
  } cases[] = {
      {"many short loops", repeated("FOR I& = 1 TO 50: NEXT", 400), ERR_STACK_OVERFLOW},
      {"loops one after another, each within the allowance",
       repeated("FOR I& = 1 TO 2000: S& = S& + I&: NEXT", 12), ERR_STACK_OVERFLOW},
      {"a loop that reaches no new code", repeated("DO: X = X + 1: LOOP", 1), 0},
      {"a long loop", repeated("FOR I& = 1 TO 10000000: NEXT", 1), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.source), c.code) << c.name;
}
