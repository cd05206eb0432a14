// Trapped errors and what they leave behind: the stack RESUME finds, walks
// over inline tables, the range of ON, RETURN without GOSUB, frame records
// and the image handles they hold.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/vm/handlers.h"
#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// Statement start of a statement that fails with error 5 (ON -1 GOTO) after
// pushing `temporaries` doubles. Returns the address of its first instruction.
uint16_t emitFailingStatement(Assembler& a, int temporaries) {
  uint16_t first = a.emit(OP_LDIMM, AM_IMM, 1, 0, STMT_FLAG);
  for (int i = 0; i < temporaries; ++i) a.emit(OP_PUSH + DT_DOUBLE, AM_ACC);
  a.emit(OP_LDIMM, AM_IMM, uint16_t(-1));
  a.emit(OP_ONGOTO, AM_IMM, 0, 0);
  return first;
}

// The handler at the current address: counts in data 0, then RESUME NEXT.
uint16_t emitCountingHandler(Assembler& a) {
  uint16_t handler = a.emit(OP_INC + DT_INTEGER, AM_DATA, 0, 0, STMT_FLAG);
  a.emit(OP_RESUME, AM_IMMCODE, RESUME_NEXT, RESUME_NEXT);
  return handler;
}

}  // namespace

TEST(ResumeStack, ThousandsOfTrappedErrorsLeaveNoTemporaries) {
  // DO: a statement that pushes three temporaries and fails: LOOP 3000 times.
  Assembler a;
  uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
  uint16_t top = emitFailingStatement(a, 3);
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 2, 0, STMT_FLAG);
  a.emit(OP_LD + DT_INTEGER, AM_DATA, 2);
  a.emit(OP_LT + DT_INTEGER, AM_IMM, 3000);
  a.emit(OP_JT, AM_IMMCODE, top);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  a.patchA(on, emitCountingHandler(a));
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataInt(0), 3000);
  EXPECT_EQ(vm->sp, 1024);
  delete vm;
}

TEST(ResumeStack, ReturnAfterATrappedErrorInAGosubFindsItsAddress) {
  Assembler a;
  uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
  uint16_t gosub = a.emit(OP_GOSUB, AM_IMMCODE, 0, 0, STMT_FLAG);
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 4, 0, STMT_FLAG);  // back from the subroutine
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  a.patchA(gosub, emitFailingStatement(a, 2));
  a.emit(OP_RETURN, AM_IMMCODE, 0, 0, STMT_FLAG);
  a.patchA(on, emitCountingHandler(a));
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataInt(0), 1);
  EXPECT_EQ(a.dataInt(4), 1);
  EXPECT_EQ(vm->sp, 1024);
  delete vm;
}

TEST(ResumeStack, ACallInsideTheFailedStatementDoesNotMoveItsStackLevel) {
  // x = 1 + f() then the failure, in one statement; f has locals and
  // statements of its own.
  Assembler a;
  uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
  uint16_t top = a.emit(OP_LDIMM, AM_IMM, 1, 0, STMT_FLAG);
  a.emit(OP_PUSH + DT_DOUBLE, AM_ACC);
  uint16_t call = a.emit(OP_CALL, AM_IMMCODE, 0);
  a.emit(OP_LDIMM, AM_IMM, uint16_t(-1));
  a.emit(OP_ONGOTO, AM_IMM, 0, 0);
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 2, 0, STMT_FLAG);
  a.emit(OP_LD + DT_INTEGER, AM_DATA, 2);
  a.emit(OP_LT + DT_INTEGER, AM_IMM, 500);
  a.emit(OP_JT, AM_IMMCODE, top);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  uint16_t f = a.emit(OP_LOCALS, AM_IMM, 16, 0, STMT_FLAG);
  a.emit(OP_LDIMM, AM_IMM, 7, 0, STMT_FLAG);
  a.emit(OP_RET, AM_IMM, 0, 0, STMT_FLAG);
  a.patchA(call, f);
  a.patchA(on, emitCountingHandler(a));
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataInt(0), 500);
  EXPECT_EQ(vm->sp, 1024);
  delete vm;
}

TEST(ResumeStack, ATimerEventInsideTheFailedStatementDoesNotMoveItsStackLevel) {
  Assembler a;
  uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
  a.emit(OP_LDIMM, AM_IMM, 1, 0, STMT_FLAG);
  a.emit(OP_PUSH + DT_DOUBLE, AM_ACC);
  a.emit(OP_LDIMM, AM_IMM, uint16_t(-1));  // due here, the event waits for a statement start
  a.emit(OP_ONGOTO, AM_IMM, 0, 0);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  uint16_t event = a.emit(OP_INC + DT_INTEGER, AM_DATA, 2, 0, STMT_FLAG);
  a.emit(OP_RETURN, AM_IMMCODE, 0, 0, STMT_FLAG);
  a.patchA(on, emitCountingHandler(a));
  VMDATA& d = a.build();
  d.timerHandler = event;
  VM vm(nullptr, &d);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(vm.STEP(), 0);
  vm.timerPending = vm.timerEnabled = 1;
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(a.dataInt(2), 1) << "the event ran";
  EXPECT_EQ(a.dataInt(0), 1) << "the error was trapped";
  EXPECT_EQ(vm.sp, 1024);
}

TEST(ResumeLine, TheLineIsTheTargetsOwnNotThatOfAProcedureBodyBeforeIt) {
  // Line 1: a procedure body with a line 2 of its own, jumped over, then two
  // failing statements; the handler is line 9 and ends with RESUME NEXT.
  Assembler a;
  uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
  a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
  uint16_t skip = a.emit(OP_JMP, AM_IMMCODE, 0, 0, STMT_FLAG);
  a.emit(OP_LOCALS, AM_IMM, 0);
  a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
  a.emit(OP_RET, AM_IMM, 0);
  a.patchA(skip, emitFailingStatement(a, 0));
  emitFailingStatement(a, 0);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  uint16_t handler = a.emit(OP_LINE, AM_IMM, 9, 0, STMT_FLAG);
  a.emit(OP_RESUME, AM_IMMCODE, RESUME_NEXT, RESUME_NEXT, STMT_FLAG);
  a.patchA(on, handler);
  VM vm(nullptr, &a.build());
  std::vector<int> erls;
  for (int i = 0; i < 100 && vm.ISRUNNING(); ++i) {
    ASSERT_EQ(vm.STEP(), 0);
    if (vm.inHandler && vm.pc == handler) erls.push_back(vm.erl);
  }
  EXPECT_FALSE(vm.ISRUNNING());
  EXPECT_EQ(erls, (std::vector<int>{1, 1}));
}

TEST(InlineTables, ResumeNextAndReadNeverLandInsideThem) {
  // The failing statement ends with an inline table whose words look like a
  // statement start (an INC with STMT_FLAG) and like a DATA instruction.
  for (uint8_t tableOpcode : {OP_ONGOTO, OP_ONGOSUB, OP_VTABLE}) {
    Assembler a;
    uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
    a.emit(OP_RESTORE, AM_IMM, 0, 0, STMT_FLAG);
    a.emit(OP_LDIMM, AM_IMM, uint16_t(-1), 0, STMT_FLAG);
    if (tableOpcode == OP_VTABLE) a.emit(OP_ONGOTO, AM_IMM, 0, 0);  // fails, no table
    uint16_t table = a.emit(tableOpcode, AM_IMM, 0, 6);
    for (int slot = 0; slot < 2; ++slot) {
      uint8_t opcode = slot == 0 ? OP_INC + DT_INTEGER : OP_DATA + DT_INTEGER;
      a.word(8);  // operandA: data 8
      a.word(0);
      a.word(uint16_t(opcode | ((AM_DATA | STMT_FLAG) << 8)));
    }
    uint16_t next = a.emit(OP_INC + DT_INTEGER, AM_DATA, 2, 0, STMT_FLAG);
    a.patchA(table, next);
    a.emit(OP_READ + DT_INTEGER, AM_NONE, 0, 0, STMT_FLAG);
    a.emit(OP_ST + DT_INTEGER, AM_DATA, 6);
    a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
    a.emit(OP_DATA + DT_INTEGER, AM_IMM, 42, 0, STMT_FLAG);
    a.patchA(on, emitCountingHandler(a));
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), 0) << int(tableOpcode);
    EXPECT_EQ(a.dataInt(0), 1) << int(tableOpcode) << ": handled once";
    EXPECT_EQ(a.dataInt(2), 1) << int(tableOpcode) << ": RESUME NEXT went on after the table";
    EXPECT_EQ(a.dataInt(8), 0) << int(tableOpcode) << ": a table word ran as an instruction";
    EXPECT_EQ(a.dataInt(6), 42) << int(tableOpcode) << ": READ took a table word for DATA";
    delete vm;
  }
}

TEST(InlineTables, BreakpointsAreSetOnInstructionsOnly) {
  Assembler a;
  a.emit(OP_LDIMM, AM_IMM, 0);
  a.emit(OP_ONGOTO, AM_IMM, 18, 3);
  a.word(0);
  a.word(0);
  a.word(uint16_t(OP_LINE | (AM_IMM << 8)));  // looks like LINE 0
  a.emit(OP_LINE, AM_IMM, 0, 0, STMT_FLAG);
  a.emit(OP_END);
  VM vm(nullptr, &a.build());
  EXPECT_TRUE(vm.SETBP(0));
  EXPECT_EQ(a.codeBytes().size(), 30u);
  EXPECT_EQ(vm.codeBase[17] & BREAK_FLAG, 0) << "the table word was flagged";
  EXPECT_NE(vm.codeBase[23] & BREAK_FLAG, 0);
}

TEST(InlineTables, ClearingAllBreakpointsLeavesTheirWordsAlone) {
  // The third label, 0x2A30, has the breakpoint bit in the byte where an
  // instruction keeps its flags.
  Assembler a;
  a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
  uint16_t table = a.emit(OP_ONGOTO, AM_IMM, 18, 3);
  for (uint16_t label : {uint16_t(6), uint16_t(12), uint16_t(0x2A30)}) a.word(label);
  a.emit(OP_END);
  VM vm(nullptr, &a.build());
  EXPECT_TRUE(vm.SETBP(1));
  vm.CLEARALLBP();
  EXPECT_EQ(vm.codeBase[5] & BREAK_FLAG, 0);
  EXPECT_EQ(load<uint16_t>(vm.codeBase + table + 10), 0x2A30) << "a label was changed";
}

TEST(OnGoto, ValuesBeyondSixteenBitsAreOutOfRange) {
  for (double n : {65537.0, 65536.0, 256.0, -1.0, -65535.0}) {
    Assembler a;
    a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(n));
    uint16_t table = a.emit(OP_ONGOTO, AM_IMM, 0, 1);
    a.word(0);
    a.align();
    a.patchA(table, a.emit(OP_END));
    a.patchWord(uint16_t(table + INSTRUCTION_SIZE), a.emit(OP_INC + DT_INTEGER, AM_DATA, 0));
    EXPECT_EQ(runProgram(a), ERR_ILLEGAL_CALL) << n;
    EXPECT_EQ(a.dataInt(0), 0) << n;
  }
}

TEST(Return, WithoutGosubIsTheProgramsErrorAndADamagedStackIsFatal) {
  Assembler a(16, 64);
  a.emit(OP_RETURN, AM_IMMCODE, 0);
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.STEP(), ERR_RETURN_WITHOUT_GOSUB);
  EXPECT_EQ(vm.running, 1);

  VM damaged(nullptr, &a.build());
  damaged.sp = 63;  // one byte left: not a return address
  damaged.stackTop = damaged.stackBase + damaged.sp;
  EXPECT_EQ(damaged.STEP(), ERR_STACK_OVERFLOW);
  EXPECT_EQ(damaged.running, 0);
}

TEST(Frames, ReturnRestoresTheCallersParameterBase) {
  // main: f(x); f(p): g(1); p = p + 1 (after g returned); g(q): return.
  Assembler a;
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  uint16_t callF = a.emit(OP_CALL, AM_IMMCODE, 0);
  a.emit(OP_END);
  uint16_t f = a.emit(OP_LOCALS, AM_IMM, 0);
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 8);
  uint16_t callG = a.emit(OP_CALL, AM_IMMCODE, 0);
  a.emit(OP_INC + DT_DOUBLE, AM_BYREF, 0);
  a.emit(OP_RET, AM_IMM, 4);
  uint16_t g = a.emit(OP_RET, AM_IMM, 4);
  a.patchA(callF, f);
  a.patchA(callG, g);
  a.build();
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataDouble(0), 1.0);
  EXPECT_EQ(a.dataDouble(8), 0.0);
  EXPECT_EQ(vm->sp, 1024);
  delete vm;
}

TEST(ImageHandles, ComeBackWhenTheirImageIsUnloaded) {
  // 5000 images, each a distinct record, each running a procedure call (its
  // frame record needs the image's handle), each unloaded afterwards.
  Assembler a;
  uint16_t call = a.emit(OP_CALL, AM_IMMCODE, 0);
  a.emit(OP_END);
  a.patchA(call, a.emit(OP_RET, AM_IMM, 0));
  const VMDATA& built = a.build();
  auto images = std::make_unique<VMDATA[]>(5000);
  for (int i = 0; i < 5000; ++i) {
    images[i] = built;
    VM vm(nullptr, &images[i]);
    ASSERT_EQ(vm.RUN(), 0) << "image " << i;
    uint16_t handle = vm::imageHandle(&images[i]);
    EXPECT_EQ(vm::imageFromHandle(handle), &images[i]);
    vm::releaseImageHandle(&images[i]);
    EXPECT_EQ(vm::imageFromHandle(handle), nullptr);
  }
}
