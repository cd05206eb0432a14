// A recompile from a token stream damaged at random ends (an image or the
// errors it reports) without touching memory it does not own; the sanitizer
// build watches that. Streams can hold token codes no source text yields.
#include <gtest/gtest.h>

#include <random>

#include "common/module_view.h"
#include "tests/support/compile_harness.h"

using namespace mirel;
using namespace mirel::test;

namespace {

const char* const PROGRAM = R"(CONST A = 5, B$ = "x"
S$ = "abc" + B$
FOR I = 1 TO A STEP 2
  SELECT CASE I
  CASE 1 TO 2: PRINT USING "##.#"; I
  CASE ELSE: T = T + I * 2
  END SELECT
NEXT I
IF T > 3 THEN PRINT T ELSE PRINT -T
DO WHILE T > 0: T = T - 1: LOOP
ON 2 GOSUB L1, L2
END
L1: RETURN
L2: WRITE 1, "a": RETURN
)";

}  // namespace

TEST(DamagedStream, RecompileOfARandomlyDamagedStreamEnds) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  std::mt19937 random(20261220);
  for (int round = 0; round < 1500; ++round) {
    // A fresh image each round: a recompile that succeeds rebuilds it.
    PROGRAMIMAGE* image = harness.compile(PROGRAM);
    ASSERT_NE(image, nullptr);
    const uint32_t size = image->header.tokensSize;
    int flips = 1 + int(random() % 4);
    for (int f = 0; f < flips; ++f) image->tokens[random() % size] = uint8_t(random());
    if (random() % 4 == 0) image->header.tokensSize = uint16_t(random() % size + 1);  // cut short
    harness.clear();
    harness.recompile(image);
  }
}
