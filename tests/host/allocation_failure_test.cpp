// Allocation failure anywhere: each program runs again and again with its
// Nth far-memory allocation failing (N = 1, 2, ... until it runs through),
// and again with every allocation from the Nth on failing. Every run must
// end normally or with 991 (from the loader or the machine), and every far
// block must be back when the program is unloaded.
#include <gtest/gtest.h>

#include <string>

#include "host/builtin_resolver.h"
#include "host/loader.h"
#include "platform/console_sink.h"
#include "platform/far_memory.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

// Boxes answer OK and input ends at once.
class QuietConsole : public panekit::ConsoleSink {
 public:
  int showMessageBox(const panekit::MessageBoxRequest&) override { return 1; }
  bool readInputLine(const panekit::InputRequest&, corekit::CoreString&) override {
    return false;
  }
};

struct Program {
  const char* name;
  const char* source;
};

const Program PROGRAMS[] = {
    {"strings", R"(S$ = ""
FOR I = 1 TO 40
  S$ = S$ + CHR$(65 + I MOD 26)
  T$ = S$ + "x"
NEXT
IF S$ > T$ THEN PRINT "no" ELSE PRINT S$
)"},
    {"print_using", R"(FOR I = 1 TO 5
  PRINT USING "+#,###.##  \  \ &"; I * 1234.5; "abcdef"; "z"
NEXT
PRINT 1, 2; "three"
)"},
    {"select_strings", R"(FOR I = 1 TO 6
  SELECT CASE CHR$(96 + I)
    CASE "a" TO "c": R$ = R$ + "1"
    CASE IS > "d": R$ = R$ + "2"
    CASE ELSE: R$ = R$ + "3"
  END SELECT
NEXT
PRINT R$
)"},
    {"trap_armed", R"(ON ERROR GOTO Handler
S$ = "A"
FOR I = 1 TO 20: S$ = S$ + S$ + "": NEXT
END
Handler:
PRINT "trapped"; ERR
RESUME NEXT
)"},
};

// Loads and runs the image once; returns the code that ended it.
int loadAndRun(PROGRAMIMAGE* image) {
  PROGRAMIMAGE* images[1] = {image};
  BuiltinResolver resolver;
  LoadError error{};
  LoadedProgram* program = loadProgram(images, 1, &resolver, nullptr, error);
  if (program == nullptr) return error.code;
  int code;
  {
    VM machine(nullptr, loadedModuleData(program, 0));
    code = machine.RUN();
  }
  unloadProgram(program);
  return code;
}

class AllocationFailure : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override { panekit::setConsoleSink(&console_); }
  void TearDown() override {
    corekit::farFailAllocation(0);
    panekit::setConsoleSink(nullptr);
  }
  QuietConsole console_;
};

TEST_P(AllocationFailure, EveryFailureEndsWith991AndReleasesEverything) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  PROGRAMIMAGE* image = harness.compile(GetParam().source);
  ASSERT_NE(image, nullptr);
  // A clean run first: how many allocations the program makes. (The first
  // run of a process may leave blocks the run time keeps for later runs.)
  ASSERT_EQ(loadAndRun(image), 0);
  size_t blocks = corekit::farLiveBlocks();
  corekit::farFailAllocation(0);
  ASSERT_EQ(loadAndRun(image), 0);
  uint64_t needed = corekit::farAllocationsSince();
  ASSERT_GT(needed, 0u);
  ASSERT_EQ(corekit::farLiveBlocks(), blocks);
  for (bool everyAfter : {false, true}) {
    for (uint64_t n = 1; n <= needed; ++n) {
      corekit::farFailAllocation(n, everyAfter);
      int code = loadAndRun(image);
      corekit::farFailAllocation(0);
      EXPECT_TRUE(code == 0 || code == ERR_OUT_OF_MEMORY)
          << "allocation " << n << (everyAfter ? " and later" : "") << " gave " << code;
      EXPECT_EQ(corekit::farLiveBlocks(), blocks)
          << "allocation " << n << (everyAfter ? " and later" : "") << " left blocks behind";
    }
  }
  // The process goes on: the next run is clean again.
  EXPECT_EQ(loadAndRun(image), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, AllocationFailure, ::testing::ValuesIn(PROGRAMS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirel::test
