// A program's end, normal or by an error, releases every far block the run
// made: objects behind pointers and pointer-array elements, arrays and
// strings of the procedures that were running at an error.
#include <gtest/gtest.h>

#include <string>

#include "host/loader/image_run.h"
#include "platform/console_sink.h"
#include "platform/far_memory.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

// Boxes answer OK; there is no input.
class QuietConsole : public panekit::ConsoleSink {
 public:
  int showMessageBox(const panekit::MessageBoxRequest&) override { return 1; }
  bool readInputLine(const panekit::InputRequest&, corekit::CoreString&) override { return false; }
};

struct EndCase {
  const char* name;
  const char* source;
  int code;  // what RUN returns
};

const char* const NODE_CLASS = R"(CLASS Node
  PUBLIC
  Label AS STRING * 8
  SUB CONSTRUCTOR
  SUB DESTRUCTOR
END CLASS
SUB Node.CONSTRUCTOR
  Label = "n"
END SUB
SUB Node.DESTRUCTOR
  PRINT "~"; RTRIM$(Label);
END SUB
)";

const EndCase CASES[] = {
    {"pointer_array_elements", R"(DIM Items(1 TO 3) AS POINTER TO Node
ALLOCATE Items(1)
ALLOCATE Items(3)
)",
     0},
    {"pointer_array_in_procedure", R"(SUB Fill
  DIM Held(1 TO 2) AS POINTER TO Node
  ALLOCATE Held(2)
END SUB
Fill
)",
     0},
    {"local_arrays_at_an_error", R"(SUB Inner
  DIM Numbers(1 TO 100) AS INTEGER
  DIM Words$(1 TO 5)
  Words$(2) = "kept" + STR$(2)
  X = 1 / Zero
END SUB
SUB Outer
  DIM Names$(1 TO 3)
  Names$(1) = "a" + "b"
  Inner
END SUB
Outer
)",
     11},
    {"local_objects_at_an_error", R"(SUB Work
  DIM Here AS Node
  DIM Many(1 TO 2) AS Node
  DIM P AS POINTER TO Node
  ALLOCATE P
  ERROR 5
END SUB
Work
)",
     5},
    {"pointer_array_at_an_error", R"(DIM Items(1 TO 2) AS POINTER TO Node
ALLOCATE Items(2)
ERROR 7
)",
     7},
};

class EndOfRun : public ::testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override { panekit::setConsoleSink(&console_); }
  void TearDown() override { panekit::setConsoleSink(nullptr); }
  QuietConsole console_;
};

int LoadAndRun(PROGRAMIMAGE* image) {
  ImageRun run(image);
  return run.loaded() ? run.machine().RUN() : -run.loadError();
}

TEST_P(EndOfRun, ReleasesEveryBlockItMade) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  PROGRAMIMAGE* image = harness.compile(std::string(NODE_CLASS) + GetParam().source);
  ASSERT_NE(image, nullptr) << ::testing::PrintToString(harness.diagnostics());
  // The first run of a process may leave blocks the run time keeps for
  // later runs; the second must leave nothing more behind.
  ASSERT_EQ(LoadAndRun(image), GetParam().code);
  size_t blocks = corekit::farLiveBlocks();
  ASSERT_EQ(LoadAndRun(image), GetParam().code);
  EXPECT_EQ(corekit::farLiveBlocks(), blocks) << "far blocks left after the run";
}

INSTANTIATE_TEST_SUITE_P(Programs, EndOfRun, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirel::test
