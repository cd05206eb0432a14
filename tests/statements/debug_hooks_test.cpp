// The debugger's hooks on compiled programs: breakpoints on source lines,
// single-stepping by statement, pausing and going on, and what a host sees
// between steps.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/loader/builtin_resolver.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

// Records every notification; pauses at the ones it is told to.
struct RecordingHost : HOSTLINK {
  std::vector<std::pair<short, short>> seen;
  int pauseFrom = 1 << 30;  // pause at this notification and every later one
  unsigned char Notify(short reason, short line) override {
    seen.push_back({reason, line});
    return int(seen.size()) < pauseFrom;
  }
  short CallCommand(short, unsigned char*, const char*, short, unsigned char*) override {
    return 0;
  }
};

// Compiles and loads a program with line numbers on, linked to the host.
class DebugHooks : public ::testing::Test {
 protected:
  VM& load(const char* source) {
    PROGRAMIMAGE* image = harness_.compile(source);
    EXPECT_NE(image, nullptr);
    PROGRAMIMAGE* list[] = {image};
    LoadError error;
    program_ = loadProgram(list, 1, &resolver_, &host_, error);
    EXPECT_NE(program_, nullptr) << error.code;
    vm_ = new VM(nullptr, loadedModuleData(program_, 0));
    return *vm_;
  }
  VMDATA& data() { return *loadedModuleData(program_, 0); }
  void TearDown() override {
    delete vm_;
    unloadProgram(program_);
  }

  CompileHarness harness_;
  BuiltinResolver resolver_;
  RecordingHost host_;
  LoadedProgram* program_ = nullptr;
  VM* vm_ = nullptr;
};

const char* const kProgram =
    "A = 1: B = 2\n"  // line 1: two statements, one LINE
    "\n"              // line 2: no statement
    "GOSUB Sub1\n"    // line 3
    "END\n"           // line 4
    "Sub1:\n"
    "C = A + B\n"  // line 6
    "RETURN\n";    // line 7

using Seen = std::vector<std::pair<short, short>>;

TEST_F(DebugHooks, BreakpointsStopBeforeTheirLineAndTheRunGoesOnFromThere) {
  VM& vm = load(kProgram);
  EXPECT_FALSE(vm.SETBP(2)) << "a line without a statement has no LINE";
  EXPECT_FALSE(vm.SETBP(5)) << "a label alone has no LINE";
  EXPECT_TRUE(vm.SETBP(6));
  EXPECT_TRUE(vm.SETBP(1));
  host_.pauseFrom = 1;  // every breakpoint pauses
  // The first instruction is not offered: Notify comes between steps.
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(host_.seen, (Seen{{NOTIFY_BREAKPOINT, 3}}));
  EXPECT_EQ(vm.ISRUNNING(), 1);
  EXPECT_EQ(data().currentLine, 3) << "paused before line 6 runs";
  EXPECT_EQ(vm.RUN(), 0);  // goes on with the flagged instruction, to the end
  EXPECT_EQ(vm.ISRUNNING(), 1);
  EXPECT_EQ(host_.seen.size(), 1u) << "the paused instruction is not reported again";
  EXPECT_EQ(data().currentLine, 4);
  EXPECT_TRUE(vm.CLEARBP(6));
  EXPECT_FALSE(vm.CLEARBP(2));
}

TEST_F(DebugHooks, SingleSteppingOffersEveryStatementWithTheLineRunLast) {
  VM& vm = load(kProgram);
  data().singleStep = 1;
  EXPECT_EQ(vm.RUN(), 0);
  // Every statement start after the first, with the line of the last LINE
  // run before it: B = 2 and GOSUB (line 1), C = ... (3), RETURN (6), END
  // (7), the program's closing END (4).
  const short S = NOTIFY_STATEMENT;
  EXPECT_EQ(host_.seen, (Seen{{S, 1}, {S, 1}, {S, 3}, {S, 6}, {S, 7}, {S, 4}}));
}

TEST_F(DebugHooks, PausingAtEveryStatementRunsTheSameProgram) {
  RecordingHost through;
  {
    VM& vm = load(kProgram);
    data().singleStep = 1;
    EXPECT_EQ(vm.RUN(), 0);
    through.seen = host_.seen;
  }
  TearDown();
  vm_ = nullptr;
  program_ = nullptr;
  host_.seen.clear();
  VM& vm = load(kProgram);
  data().singleStep = 1;
  host_.pauseFrom = 1;
  // A RUN that reports nothing has reached the end of the program.
  for (int runs = 0; runs < 100; ++runs) {
    size_t before = host_.seen.size();
    EXPECT_EQ(vm.RUN(), 0);
    if (host_.seen.size() == before) break;
  }
  EXPECT_EQ(host_.seen, through.seen);
}

TEST_F(DebugHooks, ABreakpointInsideAHandledErrorIsReportedAfterTheHandlerIsEntered) {
  VM& vm = load(
      "ON ERROR GOTO Handler\n"
      "ERROR 5\n"
      "END\n"
      "Handler:\n"
      "X = ERR\n"
      "RESUME NEXT\n");
  EXPECT_TRUE(vm.SETBP(5));
  host_.pauseFrom = 1;
  EXPECT_EQ(vm.RUN(), 0);
  ASSERT_EQ(host_.seen.size(), 1u);
  EXPECT_EQ(host_.seen[0], std::make_pair(short(NOTIFY_BREAKPOINT), short(2)));
  EXPECT_EQ(vm.GETERR(), 5);
  EXPECT_EQ(vm.GETERL(), 2);
  EXPECT_EQ(vm.inHandler, 1);
  host_.pauseFrom = 1 << 30;
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(vm.GETERR(), 0) << "RESUME forgets the error";
}

}  // namespace
}  // namespace mirel::test
