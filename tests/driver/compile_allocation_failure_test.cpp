// Allocation failure in the compiler: each source is compiled again and
// again with its Nth heap allocation failing (N = 1, 2, ... until the
// compile succeeds), and again with every allocation from the Nth on
// failing. Every failed compile reports 991 and builds no image, and every
// block the compile took is back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "platform/heap_memory.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

struct Source {
  const char* name;
  const char* text;
};

const Source SOURCES[] = {
    {"statements", R"(CONST Limit = 5
DIM A(1 TO Limit) AS STRING
FOR I = 1 TO Limit
  A(I) = "x" + STR$(I)
  IF LEN(A(I)) > 2 THEN PRINT A(I); ELSE PRINT "-"
NEXT
SELECT CASE A(2)
  CASE "a" TO "z": PRINT USING "##.#"; 1.25
  CASE ELSE: PRINT "other"
END SELECT
)"},
    {"procedures", R"(DECLARE FUNCTION Twice$(BYVAL S AS STRING)
TYPE Pair
  Left AS INTEGER
  Tag AS STRING * 4
END TYPE
DIM P AS Pair
P.Tag = Twice$("ab")
ON ERROR GOTO Handler
PRINT P.Tag
END
Handler:
RESUME NEXT

FUNCTION Twice$(BYVAL S AS STRING)
  STATIC Calls AS INTEGER
  Calls = Calls + 1
  Twice$ = S + S
END FUNCTION
)"},
    {"errors", R"(X = 1 +
PRINT "after"
)"},
};

// One compile; true when it built an image. Sets `reported991`.
bool compileOnce(const char* text, bool& reported991) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  PROGRAMIMAGE* image = harness.compile(text);
  auto codes = harness.codes();
  reported991 = std::find(codes.begin(), codes.end(), int16_t(ERR_OUT_OF_MEMORY)) != codes.end();
  return image != nullptr;
}

class CompileAllocationFailure : public ::testing::TestWithParam<Source> {
 protected:
  void TearDown() override { corekit::heapFailAllocation(0); }
};

TEST_P(CompileAllocationFailure, EveryFailureReports991AndReleasesEverything) {
  const char* text = GetParam().text;
  bool reported = false;
  const bool builds = compileOnce(text, reported);  // the first compile may set up tables
  ASSERT_FALSE(reported);
  const size_t blocks = corekit::heapLiveBlocks();
  corekit::heapFailAllocation(0);
  ASSERT_EQ(compileOnce(text, reported), builds);
  const uint64_t needed = corekit::heapAllocationsSince();
  ASSERT_GT(needed, 0u);
  ASSERT_EQ(corekit::heapLiveBlocks(), blocks);
  for (bool everyAfter : {false, true}) {
    for (uint64_t n = 1; n <= needed; ++n) {
      corekit::heapFailAllocation(n, everyAfter);
      const bool built = compileOnce(text, reported);
      corekit::heapFailAllocation(0);
      const char* how = everyAfter ? " and later" : "";
      if (built) {
        EXPECT_FALSE(reported) << "allocation " << n << how << ": an image despite 991";
      } else if (builds) {
        EXPECT_TRUE(reported) << "allocation " << n << how << ": no image and no 991";
      }
      EXPECT_EQ(corekit::heapLiveBlocks(), blocks) << "allocation " << n << how << " left blocks";
    }
  }
  std::printf("[ matrix   ] compile %-10s N = 1..%" PRIu64 "\n", GetParam().name, needed);
}

INSTANTIATE_TEST_SUITE_P(Sources, CompileAllocationFailure, ::testing::ValuesIn(SOURCES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirel::test
