// The step's error processing, the run loop with its debugger notifications,
// and timer delivery.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "runtime/library/basic_timer.h"
#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// LINE 10; acc := -1; ON -1 GOTO (error 5) at address 12; END.
void emitFailing(Assembler& a) {
  // An instruction takes 6 bytes, so these four lie at 0, 6, 12 and 18, and whatever a caller
  // emits next starts at 24. Only LINE carries STMT_FLAG: the load and the jump belong to the same
  // statement.
  a.emit(OP_LINE, AM_IMM, 10, 0, STMT_FLAG);
  a.emit(OP_LD + DT_INTEGER, AM_IMM, uint16_t(-1));
  a.emit(OP_ONGOTO, AM_IMM, 24, 0);
  a.emit(OP_END);
}

// A host link that records what the run loop reports and lets a test choose the answer. It is
// handed over through VMDATA::hostLink before the VM is made.
struct Notes : HOSTLINK {
  std::vector<std::pair<short, short>> seen;
  bool goOn = true;
  // Returning false makes RUN come back early with running still 1; returning true lets the
  // program go on.
  unsigned char Notify(short reason, short line) override {
    seen.push_back({reason, line});
    return goOn;
  }
  // The programs run with this link consist of LINE, INC, NOP and END, so no host command reaches
  // it and a fixed 0 is enough.
  short CallCommand(short, unsigned char*, const char*, short, unsigned char*) override {
    return 0;
  }
};

}  // namespace

// With running at 0 a step must leave both pc and data alone. The INC would change data 0 to 1 if
// it were carried out.
TEST(Step, StoppedMachineDoesNothing) {
  Assembler a;
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 0);
  VM vm(nullptr, &a.build());
  vm.running = 0;
  EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(vm.pc, 0);
  EXPECT_EQ(a.dataInt(0), 0);
}

// With no handler set, the third step returns the error itself. erl comes from the LINE
// instruction that ran two steps earlier, and running stays 1, unlike after an error inside a
// handler.
TEST(Step, UntrappedErrorIsReturnedWithItsLine) {
  Assembler a;
  emitFailing(a);
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(vm.STEP(), ERR_ILLEGAL_CALL);
  EXPECT_EQ(vm.err, ERR_ILLEGAL_CALL);
  EXPECT_EQ(vm.erl, 10);
  EXPECT_EQ(vm.running, 1);
  // A fresh machine shows that RUN passes on the same code that STEP returned, without needing the
  // line-by-line stepping above.
  VM again(nullptr, &a.build());
  EXPECT_EQ(again.RUN(), ERR_ILLEGAL_CALL);
}

TEST(Step, HandlerTakesTheErrorOnce) {
  Assembler a;
  emitFailing(a);
  // The handler starts at 24, directly after the END at 18. Its first instruction counts in data
  // 0, which proves that it was really entered.
  uint16_t handler = a.emit(OP_INC + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_LD + DT_INTEGER, AM_IMM, uint16_t(-1));
  a.emit(OP_ONGOTO, AM_IMM, 0, 0);  // a second error inside the handler
  VMDATA& d = a.build();
  d.errorHandler = handler;
  VM vm(nullptr, &d);
  // The third step is the failing one, yet it returns 0 because the error is trapped: the step
  // only moves pc to the handler.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(vm.inHandler, 1);
  // The failing jump lies at 12, so 18 is the address of the instruction after it.
  EXPECT_EQ(vm.resumePC, 18);
  EXPECT_EQ(vm.pc, handler);
  EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(a.dataInt(0), 1);
  EXPECT_EQ(vm.STEP(), 0);
  // While inHandler is 1 the handler is not entered again. The second error goes to the caller and
  // stops the machine, so an error in a handler cannot loop.
  EXPECT_EQ(vm.STEP(), ERR_ILLEGAL_CALL);
  EXPECT_EQ(vm.running, 0);
}

// A handler is set, but a full stack must end the run all the same. inHandler staying 0 shows that
// the handler was not even tried.
TEST(Step, FatalErrorsIgnoreTheHandler) {
  // The second argument is the stack size: 64 bytes keep the recursion short, as each GOSUB pushes
  // another return address.
  Assembler a(16, 64);
  uint16_t loop = a.emit(OP_GOSUB, AM_IMMCODE, 0);  // recurses until the stack is full
  a.patchA(loop, loop);
  uint16_t handler = a.emit(OP_END);
  VMDATA& d = a.build();
  d.errorHandler = handler;
  VM vm(nullptr, &d);
  EXPECT_EQ(vm.RUN(), ERR_STACK_OVERFLOW);
  EXPECT_EQ(vm.running, 0);
  EXPECT_EQ(vm.inHandler, 0);
}

// The stop code shares ERRCODE with real errors but is not one: the step returns 0, clears running
// and keeps the err value of 3 from before.
TEST(Step, StopCodeEndsWithoutError) {
  Assembler a;
  a.emit(OP_NOP);
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 0);
  VM vm(nullptr, &a.build());
  vm.err = 3;
  ERRCODE = ERR_STOP;  // as a library function asking to stop
  EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(vm.running, 0);
  EXPECT_EQ(vm.err, ERR_RETURN_WITHOUT_GOSUB);
}

// END finishes RUN without clearing running, so a finished program can be told from a machine that
// was stopped by an error or a stop code.
TEST(Run, EndLeavesTheMachineRunnable) {
  Assembler a;
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_END);
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(vm.ISRUNNING(), 1);
}

TEST(Run, CodeRunningOffTheEndIsRefused) {
  Assembler a;
  a.emit(OP_NOP);
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.RUN(), ERR_INTERNAL);
}

TEST(Run, BreakpointPausesBeforeTheFlaggedInstruction) {
  Assembler a;
  a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_END);
  Notes host;
  host.goOn = false;
  VMDATA& d = a.build();
  d.hostLink = &host;
  VM vm(nullptr, &d);
  EXPECT_TRUE(vm.SETBP(2));
  // No LINE instruction carries number 7, so there is nothing to flag and the call reports
  // failure.
  EXPECT_FALSE(vm.SETBP(7));
  EXPECT_EQ(vm.RUN(), 0);
  ASSERT_EQ(host.seen.size(), 1u);
  EXPECT_EQ(host.seen[0], std::make_pair(short(1), short(1)));  // line of the last LINE run
  EXPECT_EQ(vm.running, 1);
  EXPECT_EQ(a.dataInt(0), 1);
  EXPECT_EQ(vm.pc, 12);
  // Continue: the flagged instruction runs now (it is not reported again first).
  host.goOn = true;
  vm.CLEARALLBP();
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(a.dataInt(0), 2);
}

TEST(Run, SingleStepNotifiesEveryStatement) {
  Assembler a;
  a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
  a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
  a.emit(OP_NOP);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  Notes host;
  VMDATA& d = a.build();
  d.hostLink = &host;
  d.singleStep = 1;
  VM vm(nullptr, &d);
  EXPECT_EQ(vm.RUN(), 0);
  std::vector<std::pair<short, short>> expected = {{2, 1}, {2, 2}};
  EXPECT_EQ(host.seen, expected);
}

// Delivery needs three things at once: a pending event, an enabled timer and a pc on an
// instruction with STMT_FLAG. The steps below supply them one after another.
TEST(Timer, EventIsHeldUntilEnabledAndEntersLikeGosubWhereAStatementStarts) {
  Assembler a;
  uint16_t on = a.emit(OP_ONTIMER, AM_IMMCODE, 0, 0, STMT_FLAG);
  uint16_t loop = a.emit(OP_INC + DT_INTEGER, AM_DATA, 0, 0, STMT_FLAG);
  uint16_t jump = a.emit(OP_JMP, AM_IMMCODE, loop);
  uint16_t handler = a.emit(OP_INC + DT_INTEGER, AM_DATA, 2, 0, STMT_FLAG);
  a.emit(OP_END);
  a.patchA(on, handler);
  VM vm(nullptr, &a.build());
  // ON TIMER takes its interval in seconds from the accumulator; 1.5 becomes 1500 milliseconds in
  // the timer object.
  vm.acc.number = 1.5;
  EXPECT_EQ(vm.STEP(), 0);
  ASSERT_NE(library::timerOf(&vm), nullptr);
  EXPECT_EQ(library::timerOf(&vm)->interval(), 1500u);
  vm.timerPending = 1;  // what the timer object does
  EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(vm.timerPending, 1) << "held while TIMER OFF";
  vm.timerEnabled = 1;
  ASSERT_EQ(vm.pc, jump);
  EXPECT_EQ(vm.STEP(), 0);  // the JMP finishes the statement
  EXPECT_EQ(vm.pc, loop) << "no delivery in the middle of a statement";
  EXPECT_EQ(vm.timerPending, 1);
  EXPECT_EQ(vm.STEP(), 0);  // delivery: no instruction runs
  EXPECT_EQ(vm.pc, handler);
  EXPECT_EQ(vm.timerPending, 0);
  // Delivery switches the timer events off as well as taking the pending one, so a new event
  // cannot interrupt the handler at its first statement.
  EXPECT_EQ(vm.timerEnabled, 0);
  // The interrupted address lies on the stack as after a GOSUB, so returning from the handler
  // would go on at the loop.
  EXPECT_EQ(load<uint16_t>(vm.stackTop), loop);
}

// A day has 86400 seconds, so 86400.5 is just too long. TIMERCTL 3 fails with a different code, as
// the second program shows; getting 5 from the first proves that it ended at ON TIMER.
TEST(Timer, IntervalAboveADayIsRefused) {
  Assembler a;
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(86400.5));
  a.emit(OP_ONTIMER, AM_IMMCODE, 0);
  a.emit(OP_TIMERCTL, AM_IMM, 3);
  EXPECT_EQ(runProgram(a), 5);
  Assembler b;
  b.emit(OP_TIMERCTL, AM_IMM, 3);
  EXPECT_EQ(runProgram(b), ERR_INTERNAL);
}

// The stack grows downwards from 64: 60 bytes of locals leave sp at 4, and 6 more do not fit.
TEST(Stack, LocalsRefuseMoreThanTheStackHolds) {
  Assembler a(16, 64);
  a.emit(OP_LOCALS, AM_IMM, 60);
  a.emit(OP_LOCALS, AM_IMM, 6);
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(vm.sp, 4);
  EXPECT_EQ(vm.STEP(), ERR_STACK_OVERFLOW);
}

// An sp of 64 means an empty stack here. Popping from it is refused with the same code as pushing
// too much.
TEST(Stack, DropZeroChangesNothingAndPopPastTheEndIsRefused) {
  Assembler a(16, 64);
  a.emit(OP_DROP, AM_IMM, 0);
  a.emit(OP_POP + DT_INTEGER, AM_DATA, 0);
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.STEP(), 0);
  EXPECT_EQ(vm.sp, 64);
  EXPECT_EQ(vm.STEP(), ERR_STACK_OVERFLOW);
}

namespace {

// ON ERROR GOTO handler; a statement that fails while x (data 0) is -1;
// a counting statement; END. The handler sets x to 0 and ends with the
// given RESUME.
struct ResumeProgram {
  Assembler a;
  uint16_t failing, counting, end;
  explicit ResumeProgram(uint16_t resumeA, uint16_t resumeB, bool failLast = false) {
    // The addresses are 0 for ON ERROR, 6 for the load, 12 for the jump, 18 for the count, 24 for
    // END and 30 for the handler.
    uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
    failing = a.emit(OP_LD + DT_INTEGER, AM_DATA, 0, 0, STMT_FLAG);
    uint16_t jump = a.emit(OP_ONGOTO, AM_IMM, 0, 0);
    // Without the flag this instruction is part of the failing statement, and RESUME NEXT has to
    // skip it too.
    counting = a.emit(OP_INC + DT_INTEGER, AM_DATA, 2, 0, failLast ? 0 : STMT_FLAG);
    // The jump names the instruction after it, so once x is 0 the statement goes on to the count.
    a.patchA(jump, counting);
    end = a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
    uint16_t handler = a.emit(OP_LDIMM, AM_IMM, 0, 0, STMT_FLAG);
    a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
    a.emit(OP_INC + DT_INTEGER, AM_DATA, 4);
    // A resumeA of 1 asks for the label form. It cannot be meant as a real address, because
    // instructions start at multiples of 6; the address of the counting statement takes its place.
    a.emit(OP_RESUME, AM_IMMCODE, resumeA == 1 ? counting : resumeA, resumeB);
    a.patchA(on, handler);
    a.build();
    a.setInt(0, -1);
  }
};

}  // namespace

TEST(Resume, RetryNextAndLabel) {
  const struct {
    const char* name;
    uint16_t resumeA, resumeB;
    int x, counted, handled;
  } cases[] = {
      {"RESUME retries the statement from its first instruction", 0, 0, 0, 1, 1},
      {"RESUME NEXT goes on with the next statement", RESUME_NEXT, RESUME_NEXT, 0, 1, 1},
      {"RESUME label", 1, 0, 0, 1, 1},
  };
  // All three forms must end with one count and one handled error, with inHandler and err cleared
  // by RESUME. A retry that failed again would raise the handled count above 1.
  for (const auto& c : cases) {
    ResumeProgram p(c.resumeA, c.resumeB);
    VM* vm;
    EXPECT_EQ(runProgram(p.a, &vm), 0) << c.name;
    EXPECT_EQ(p.a.dataInt(2), c.counted) << c.name;
    EXPECT_EQ(p.a.dataInt(4), c.handled) << c.name;
    EXPECT_EQ(vm->inHandler, 0) << c.name;
    EXPECT_EQ(vm->err, 0) << c.name;
    delete vm;
  }
}

TEST(Resume, NextAfterTheLastStatementBeforeEndReachesEnd) {
  // The counting instruction belongs to the failing statement: NEXT lands on END.
  ResumeProgram p(RESUME_NEXT, RESUME_NEXT, true);
  VM vm(nullptr, &p.a.build());
  for (int i = 0; i < 3; ++i) vm.STEP();  // ON ERROR, LD, failing ON GOTO
  while (vm.pc != p.end && vm.running) vm.STEP();
  EXPECT_EQ(vm.pc, p.end);
  EXPECT_EQ(p.a.dataInt(2), 0);
}

// RESUME outside a handler raises an error of its own, which the program's handler takes. That
// handler ends with END instead of RESUME, so err and inHandler are still set afterwards.
TEST(Resume, WithoutAnErrorIsErrorTwentyAndTrappable) {
  Assembler a;
  uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
  a.emit(OP_RESUME, AM_IMMCODE, 0, 0, STMT_FLAG);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  uint16_t handler = a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  a.patchA(on, handler);
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(vm->err, ERR_RESUME_WITHOUT_ERROR);
  EXPECT_EQ(vm->inHandler, 1);
  delete vm;
}

TEST(OnError, GotoZeroInsideTheHandlerForgetsTheError) {
  for (bool insideHandler : {false, true}) {
    Assembler a;
    a.emit(OP_ONERROR, AM_IMMCODE, 0, 0);
    a.emit(OP_END);
    VMDATA& d = a.build();
    // No instruction lies at 30; the value only has to differ from 0, to show that the statement
    // clears it.
    d.errorHandler = 30;
    VM vm(nullptr, &d);
    vm.inHandler = insideHandler;
    vm.err = 7;
    vm.erl = 3;
    EXPECT_EQ(vm.RUN(), 0);
    EXPECT_EQ(d.errorHandler, 0);
    // Only inside a handler is there a current error to forget. Outside, the old 7 remains, and
    // inHandler itself is unchanged in both cases.
    EXPECT_EQ(vm.err, insideHandler ? 0 : 7);
    EXPECT_EQ(vm.inHandler, insideHandler);
  }
}

namespace {
// The timers read this instead of real time, so the test moves time by hand and needs no waiting.
uint64_t g_now = 0;
uint64_t testClock() { return g_now; }
}  // namespace

TEST(Timer, OneTimerPerMachineAtMostSixteenAndNoneOutlivesItsMachine) {
  panekit::setTimerClock(testClock);
  Assembler a;
  a.emit(OP_END);
  std::vector<VM*> machines;
  for (int i = 0; i < 16; ++i) {
    machines.push_back(new VM(nullptr, &a.build()));
    // The second start must reuse the machine's own place. If it took another one, eight machines
    // would already use up all sixteen.
    machines.back()->STARTTIMER(1000);
    machines.back()->STARTTIMER(5000);  // replaces its own timer
  }
  VM extra(nullptr, &a.build());
  ERRCODE = 0;
  extra.STARTTIMER(1000);
  EXPECT_EQ(ERRCODE, ERR_NO_TIMERS);
  // ERRCODE is global and would otherwise carry this failure into the check after the next start.
  ERRCODE = 0;
  EXPECT_EQ(library::timerOf(&extra), nullptr);
  machines[3]->STOPTIMER();
  extra.STARTTIMER(1000);
  EXPECT_EQ(ERRCODE, 0);
  EXPECT_NE(library::timerOf(&extra), nullptr);
  // Time-outs set the flag of their own machine only.
  panekit::APPLICATION app;
  g_now += 1000;
  app.processPendingMessages();
  EXPECT_EQ(extra.timerPending, 1);
  EXPECT_EQ(machines[0]->timerPending, 0);
  // Now 5000 ms have passed since the start. The 1000 ms timer of the first machine is thus proved
  // gone, as it did not fire earlier.
  g_now += 4000;
  app.processPendingMessages();
  EXPECT_EQ(machines[0]->timerPending, 1);
  EXPECT_EQ(library::timerOf(machines[0])->interval(), 5000u);
  for (VM* m : machines) delete m;  // their timers go with them
  for (VM* m : machines) EXPECT_EQ(library::timerOf(m), nullptr);
  extra.STOPTIMER();
  extra.STOPTIMER();  // no timer: nothing happens
  // Takes the test clock out again, so later tests do not run on a time that stands still.
  panekit::setTimerClock(nullptr);
}

// The operand cells are globals that outlive a step. A stale address in one of them would let a
// later instruction read or write the wrong memory.
TEST(OperandStage, SetsEveryCellOnEveryStep) {
  // A memory operand, then an immediate, then no operand: no cell may keep
  // pointing at the earlier instruction's memory.
  Assembler a;
  a.emit(OP_LD + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_LDIMM, AM_IMM, 5);
  a.emit(OP_NOP, AM_NONE);
  a.emit(OP_END);
  VM vm(nullptr, &a.build());
  ASSERT_EQ(vm.STEP(), 0);
  unsigned char* variable = a.data(8);
  EXPECT_EQ(POPNDCHAR, variable);
  EXPECT_NE(POPNDFAR, 0u);
  for (int step = 0; step < 2; ++step) {
    ASSERT_EQ(vm.STEP(), 0);
    const void* cells[] = {POPNDINT, POPNDLNG, POPNDDBL, POPNDCHAR, POPNDSTR};
    for (const void* cell : cells) {
      EXPECT_NE(cell, static_cast<const void*>(variable)) << "step " << step;
      // The cells must agree with one another as well, so that none of the typed views is left out
      // when the others are set.
      EXPECT_EQ(cell, cells[0]) << "step " << step;
    }
    EXPECT_EQ(POPNDFAR, 0u);
    EXPECT_EQ(POPNDSIZE, 0u);
  }
}
