// ON TIMER(n) GOSUB and TIMER ON/OFF/STOP from source, run against a test
// clock that the program's own steps move on (no real sleeping), and the
// diagnostics of the event and error statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/timer.h"
#include "tests/statements/program_runner.h"
#include "tests/support/compile_harness.h"
#include "tests/support/diagnostic_cases.h"

namespace mirel::test {
namespace {

// Every reading of the clock is 10 ms after the one before: the pump reads
// it once per 32 steps, so time is a function of the steps run.
uint64_t g_clockNow = 0;
uint64_t SteppingClock() { return g_clockNow += 10; }

class TimerEvents : public testing::Test {
 protected:
  void SetUp() override {
    g_clockNow = 0;
    panekit::setTimerClock(&SteppingClock);
  }
  void TearDown() override { panekit::setTimerClock(nullptr); }

  double run(const std::string& source, const char* variable) {
    std::string why;
    EXPECT_TRUE(runner_.run(source, why)) << why;
    EXPECT_EQ(runner_.runResult(), 0);
    VariableValue value;
    EXPECT_TRUE(runner_.read(variable, value)) << variable;
    return std::get<double>(value);
  }
  ProgramRunner runner_;
};

// Taking an event switches delivery off; the handler switches it on again.
TEST_F(TimerEvents, ABusyLoopReceivesItsTicksAsGosubs) {
  EXPECT_EQ(run(R"(ON TIMER(1) GOSUB Tick
TIMER ON
FOR I& = 1 TO 10000000
  IF N >= 3 THEN EXIT FOR
NEXT
END
Tick:
N = N + 1
TIMER ON
RETURN
)",
                "N"),
            3.0);
  // The loop ended because of the ticks, long before its bound.
  VariableValue i;
  ASSERT_TRUE(runner_.read("I", i));
  EXPECT_LT(std::get<double>(i), 1000000.0);
}

TEST_F(TimerEvents, WithoutTimerOnInTheHandlerOnlyOneEventComes) {
  EXPECT_EQ(run(R"(ON TIMER(1) GOSUB Tick
TIMER ON
FOR I& = 1 TO 100000: NEXT
END
Tick:
N = N + 1
RETURN
)",
                "N"),
            1.0);
}

TEST_F(TimerEvents, TimerOffHoldsAnEventAndTimerOnDeliversIt) {
  // While OFF, a second passes (several ticks are due): none is taken. The
  // held event comes at TIMER ON, once.
  EXPECT_EQ(run(R"(ON TIMER(1) GOSUB Tick
TIMER OFF
FOR I& = 1 TO 20000: NEXT
Before = N
TIMER ON
FOR I& = 1 TO 3: NEXT
TIMER STOP
After = N
FOR I& = 1 TO 20000: NEXT
Later = N
END
Tick:
N = N + 1
RETURN
)",
                "BEFORE"),
            0.0);
  VariableValue after, later;
  ASSERT_TRUE(runner_.read("AFTER", after));
  ASSERT_TRUE(runner_.read("LATER", later));
  EXPECT_EQ(std::get<double>(after), 1.0);
  EXPECT_EQ(std::get<double>(later), 1.0) << "TIMER STOP stops the events";
}

TEST_F(TimerEvents, AnIntervalAboveADayIsAnIllegalCall) {
  std::string why;
  ASSERT_TRUE(runner_.run("ON TIMER(86401) GOSUB T\nEND\nT: RETURN\n", why)) << why;
  EXPECT_EQ(runner_.runResult(), 5);
}

DIAGNOSTIC_CASE_SUITE(EventDiagnostics)

const DiagnosticCase kCases[] = {
    {"OnErrorWithoutGoto", "ON ERROR 10\n", {{1004, "GOTO", 1, 10}}},
    {"OnErrorWithoutLabel", "ON ERROR GOTO\n", {{1038, "", 1, 14}}},
    {"OnTimerWithGoto", "ON TIMER(1) GOTO T\nT:\n", {{1004, "GOSUB", 1, 13}}},
    {"OnTimerWithoutLabel", "ON TIMER(1) GOSUB\n", {{1038, "", 1, 18}}},
    {"OnTimerWithoutInterval", "ON TIMER GOSUB T\nT:\n", {{1004, "(", 1, 10}}},
    {"OnEventWithGoto",
     "DECLARE ONEVENT Click(A%, B&)\nON Click(1) GOTO T\nT:\n",
     {{1004, "GOSUB", 2, 13}}},
    // An event source needs DECLARE ONEVENT; the argument names its procedure.
    {"UndeclaredEvent", "ON Click(1) GOSUB T\nT: RETURN\n", {{1016, "%CLICK", 1, 4}}},
    {"UndeclaredEventInProcedure",
     "SUB S\n  ON Click(N + 1) GOSUB T\n  T: RETURN\nEND SUB\n",
     {{1016, "%CLICK", 2, 6}}},
    {"EventWithTooFewParameters",
     "DECLARE ONEVENT Click(A%)\nON Click(1) GOSUB T\nT: RETURN\n",
     {{1025, "%CLICK", 2, 20}}},
    {"EventWithTooManyParameters",
     "DECLARE ONEVENT Click(A%, B&, C%)\nON Click(1) GOSUB T\nT: RETURN\n",
     {{1025, "%CLICK", 2, 20}}},
    // A wrong type names the event source without its '%'.
    {"EventWithWrongParameterType",
     "DECLARE ONEVENT Click(A$, B&)\nON Click(1) GOSUB T\nT: RETURN\n",
     {{1025, "CLICK", 2, 20}}},
    {"TimerWithoutSwitch", "TIMER 5\n", {{1004, "ON/OFF/STOP", 1, 7}}},
    {"ResumeOperator", "RESUME +\n", {{1038, "", 1, 8}}},
    {"HandlerNeverDefined", "ON ERROR GOTO Handler\n", {{1036, "HANDLER", 1, 15}}},
    {"TimerHandlerNeverDefined", "ON TIMER(2) GOSUB Tick\n", {{1036, "TICK", 1, 19}}},
};

INSTANTIATE_TEST_SUITE_P(Sources, EventDiagnostics, testing::ValuesIn(kCases), DiagnosticCaseName);

// ON name(expr) GOSUB for a declared event source: a jump over the stub,
// the stub (a jump to the handler) and a call of %NAME with the value and
// the stub's code address.
TEST(EventSource, CompilesTheStubAndRegistersItWithTheSource) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  harness.options().lineNumbers = 0;
  PROGRAMIMAGE* image =
      harness.compile("DECLARE ONEVENT Click(Id%, Stub&)\nON Click(7) GOSUB H\nEND\nH: RETURN\n");
  ASSERT_NE(image, nullptr) << testing::PrintToString(harness.diagnostics());
}

}  // namespace
}  // namespace mirel::test
