// Allocation failure anywhere: each program runs again and again with its
// Nth far-memory allocation failing (N = 1, 2, ... until it runs through),
// and again with every allocation from the Nth on failing. Every run must
// end normally or with 991 (from the loader or the machine), and every far
// block must be back when the program is unloaded. The machine stack's
// strings are the case to watch: statement temporaries, SELECT selectors and
// procedure locals that a stopping machine or a RESUME abandons.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "host/loader/builtin_resolver.h"
#include "host/loader/image_run.h"
#include "host/loader/loader.h"
#include "platform/console_sink.h"
#include "platform/far_memory.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

// Boxes answer OK; every input line is "7, word".
class QuietConsole : public panekit::ConsoleSink {
 public:
  int showMessageBox(const panekit::MessageBoxRequest&) override { return 1; }
  bool readInputLine(const panekit::InputRequest&, corekit::CoreString& line) override {
    return line.assign("7, word");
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
    {"nested_select", R"(FOR I = 1 TO 3
  SELECT CASE STR$(I)
    CASE " 1", " 3"
      SELECT CASE LEFT$("xyz", I)
        CASE "x": R$ = R$ + "a"
        CASE ELSE: R$ = R$ + MID$("pqr", I)
      END SELECT
    CASE ELSE: R$ = R$ + UCASE$("b")
  END SELECT
NEXT
PRINT R$; INSTR(R$, "r"); LEN("12" + R$)
)"},
    {"arrays", R"(DIM A(1 TO 8) AS STRING, N(3, 4) AS LONG
FOR I = 1 TO 8: A(I) = STRING$(I, "*") + STR$(I): N(I MOD 4, I MOD 5) = I: NEXT
REDIM B(20) AS STRING
FOR I = 0 TO 20: B(I) = A(1 + I MOD 8): NEXT
ERASE A
PRINT B(20); UBOUND(B); N(3, 3)
)"},
    {"records", R"(TYPE Item
  Id AS INTEGER
  Tag AS STRING * 6
  Score AS DOUBLE
END TYPE
DIM Items(4) AS Item, One AS Item
FOR I = 0 TO 4
  Items(I).Id = I
  Items(I).Tag = "t" + STR$(I)
  Items(I).Score = LEN(Items(I).Tag + "!") / 2
NEXT
One.Tag = Items(3).Tag + "long tail"
PRINT One.Tag; Items(4).Score; RTRIM$(Items(2).Tag) + "|"
)"},
    {"procedures", R"(DECLARE FUNCTION Twice$(BYVAL S AS STRING, N AS INTEGER)
DECLARE SUB Show(T AS STRING)
FOR K = 1 TO 3
  Show Twice$("ab" + CHR$(64 + K), K)
NEXT

FUNCTION Twice$(BYVAL S AS STRING, N AS INTEGER)
  DIM Work AS STRING
  Work = S + S
  IF N > 1 THEN Work = Twice$(Work, N - 1)
  Twice$ = Work
END FUNCTION

SUB Show(T AS STRING)
  DIM Shown AS STRING
  Shown = "<" + T + ">"
  PRINT Shown
END SUB
)"},
    {"trap_armed", R"(ON ERROR GOTO Handler
S$ = "A"
FOR I = 1 TO 20: S$ = S$ + S$ + "": NEXT
END
Handler:
PRINT "trapped"; ERR
RESUME NEXT
)"},
    {"files", R"(F$ = "/tmp/mirel_allocation_failure.txt"
OPEN "O", #1, F$
FOR I = 1 TO 3: PRINT #1, "line"; I: WRITE #1, I, "w": NEXT
CLOSE #1
OPEN "I", #1, F$
DO WHILE NOT EOF(1)
  LINE INPUT #1, L$
  T$ = T$ + L$
LOOP
CLOSE #1
KILL F$
PRINT LEN(T$)
)"},
    {"input", R"(PRINT "Before the question"
FOR I = 1 TO 3
  INPUT "Number and word"; N, W$
  T$ = T$ + W$ + STR$(N)
NEXT
LINE INPUT L$
PRINT T$; L$
)"},
    {"objects", R"(CLASS Named
  PUBLIC
  Tag AS STRING * 8
  SUB CONSTRUCTOR
  SUB Show
END CLASS
SUB Named.CONSTRUCTOR
  Tag = "new" + STR$(1)
END SUB
SUB Named.Show
  PRINT RTRIM$(Tag) + "!"
END SUB
DIM P AS POINTER TO Named
FOR I = 1 TO 3
  ALLOCATE P
  P.Show
  ERASE P
NEXT
)"},
};

// Loads and runs the image once; returns the code that ended it.
int loadAndRun(PROGRAMIMAGE* image) {
  ImageRun run(image);
  return run.loaded() ? run.machine().RUN() : run.loadError();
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
  std::printf("[ matrix   ] %-14s N = 1..%" PRIu64 "\n", GetParam().name, needed);
}

// A machine that cannot get its stack stops at its first step with 991,
// before any instruction of the program runs.
TEST_F(AllocationFailure, AMachineWithoutItsStackReports991AtItsFirstStep) {
  CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile("PRINT 1\n");
  ASSERT_NE(image, nullptr);
  PROGRAMIMAGE* images[1] = {image};
  BuiltinResolver resolver;
  LoadError error{};
  LoadedProgram* program = loadProgram(images, 1, &resolver, nullptr, error);
  ASSERT_NE(program, nullptr);
  size_t blocks = corekit::farLiveBlocks();
  for (uint64_t n : {1u, 2u}) {  // the stack and its string marks
    corekit::farFailAllocation(n);
    {
      VM machine(nullptr, loadedModuleData(program, 0));
      corekit::farFailAllocation(0);
      EXPECT_EQ(machine.STEP(), ERR_OUT_OF_MEMORY) << "allocation " << n;
      EXPECT_EQ(machine.ISRUNNING(), 0);
      EXPECT_EQ(machine.STEP(), 0);
    }
    EXPECT_EQ(corekit::farLiveBlocks(), blocks);
  }
  unloadProgram(program);
}

// RESUME continues with the stack as the failed statement found it: the
// strings its temporaries held on the stack (a CASE range's lower bound, the
// left operand of a concatenation) are released, round after round.
TEST_F(AllocationFailure, ResumeReleasesTheStringsOfTheFailedStatement) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  PROGRAMIMAGE* image = harness.compile(R"(ON ERROR GOTO Handler
FOR I = 1 TO 30
  SELECT CASE "b"
    CASE "a" + STR$(I) TO MID$("c", 0): N = N + 1
  END SELECT
  S$ = STR$(I) + (UCASE$("y") + MID$("c", 0))
NEXT
IF E <> 60 THEN ERROR 5
END
Handler:
E = E + 1
RESUME NEXT
)");
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(loadAndRun(image), 0);
  size_t blocks = corekit::farLiveBlocks();
  {
    ImageRun run(image);
    ASSERT_TRUE(run.loaded());
    VM& machine = run.machine();
    size_t running = corekit::farLiveBlocks();
    for (int step = 0; step < 100000 && machine.ISRUNNING(); ++step) {
      ASSERT_EQ(machine.STEP(), 0);
      // Nothing piles up while the loop runs: a few strings at most.
      ASSERT_LE(corekit::farLiveBlocks(), running + 4) << "step " << step;
    }
  }
  EXPECT_EQ(corekit::farLiveBlocks(), blocks);
}

INSTANTIATE_TEST_SUITE_P(Programs, AllocationFailure, ::testing::ValuesIn(PROGRAMS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirel::test
