// Instructions no compiler emits, which only a damaged image holds: each has
// one defined effect, the same through VM::RUN (the fast path) and through a
// loop of VM::STEP, whatever earlier instructions left in the operand cell or
// the accumulator's other bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "runtime/vm/vm.h"
#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

namespace {

constexpr uint8_t D = DT_DOUBLE, S = DT_STRING;

// Copied out by value, because the machine is gone when run returns. Number bits are kept as an
// integer so that stray upper bytes show in an exact comparison.
struct Outcome {
  short result;
  int16_t err;
  int16_t accType;
  uint64_t accBits;     // a number's bytes
  std::string accText;  // a string by value
  uint16_t sp;
};

Outcome outcomeOf(VM& vm, short result) {
  Outcome o{result, vm.err, vm.accType, 0, "", vm.sp};
  if (vm.accType == DT_STRING)
    o.accText.assign(vm.acc.string.chars(), size_t(vm.acc.string.length()));
  else
    std::memcpy(&o.accBits, &vm.acc.number, 8);
  return o;
}

Outcome run(const std::function<void(Assembler&)>& program, bool fast) {
  Assembler a;
  program(a);
  VM vm(nullptr, &a.build());
  short result = 0;
  if (fast) {
    result = vm.RUN();
  } else {
    // The condition does the work: it steps until the machine stops or an instruction reports an
    // error, whose code stays in result.
    while (vm.ISRUNNING() && (result = vm.STEP()) == 0) {
    }
  }
  return outcomeOf(vm, result);
}

// Leaves the DOUBLE 1e300 in the operand cell: its upper bytes are what a
// later immediate would leave there.
void dirtyTheCell(Assembler& a) {
  const uint16_t big = a.constDouble(1e300);
  // The first copy goes to the stack and comes back through ACCPOP as the ADD's operand, which is
  // what fills the cell; the pop also leaves sp at 1024.
  a.emit(OP_LD + D, AM_CONST, big, 0, STMT_FLAG);
  a.emit(OP_PUSH + D, AM_ACC);
  a.emit(OP_LD + D, AM_CONST, big);
  a.emit(OP_ADD + D, AM_ACCPOP);
}

// err is expected twice, as the executor's result and in the machine; accBits counts only for
// numbers, and accText is empty for them.
struct Case {
  const char* name;
  std::function<void(Assembler&)> program;
  int16_t err;
  int16_t accType;
  uint64_t accBits;
  const char* accText;
};

}  // namespace

TEST(DamagedCode, EachExecutorGivesTheDefinedEffect) {
  const Case cases[] = {
      {"a DOUBLE immediate is the 32-bit pattern with zero bytes above",
       [](Assembler& a) {
         dirtyTheCell(a);
         // The first operand is the low half and the second the high half, giving 0x12345678;
         // bytes left over from 1e300 would show above it.
         a.emit(OP_LD + D, AM_IMM, 0x5678, 0x1234);
         a.emit(OP_END);
       },
       0, DT_DOUBLE, 0x12345678u, ""},
      {"a numeric operation on a string accumulator leaves the string",
       [](Assembler& a) {
         a.emit(OP_LD + S, AM_CONST, a.constString("text"), 0, STMT_FLAG);
         a.emit(OP_ADD + D, AM_CONST, a.constDouble(1.0));
         a.emit(OP_END);
       },
       ERR_INTERNAL, DT_STRING, 0, "text"},
      {"a numeric store of a string accumulator",
       [](Assembler& a) {
         a.emit(OP_LD + S, AM_CONST, a.constString("text"), 0, STMT_FLAG);
         a.emit(OP_ST + D, AM_DATA, 0);
         a.emit(OP_END);
       },
       ERR_INTERNAL, DT_STRING, 0, "text"},
      {"a branch on a string accumulator",
       [](Assembler& a) {
         a.emit(OP_LD + S, AM_CONST, a.constString("text"), 0, STMT_FLAG);
         // The jump's target is the END right after it, so taken or not it would end alike, and
         // only the refusal of the string can produce the error.
         const uint16_t jump = a.emit(OP_JT, AM_IMMCODE, 0);
         a.patchA(jump, a.emit(OP_END));
       },
       ERR_INTERNAL, DT_STRING, 0, "text"},
      {"a string operand taken from a number accumulator",
       [](Assembler& a) {
         // 2.5 is 0x4004000000000000 as a DOUBLE; the refused push must leave these bits unchanged
         // and put nothing on the stack.
         a.emit(OP_LD + D, AM_CONST, a.constDouble(2.5), 0, STMT_FLAG);
         a.emit(OP_PUSH + S, AM_ACC);
         a.emit(OP_END);
       },
       ERR_INTERNAL, DT_DOUBLE, 0x4004000000000000u, ""},
      {"a numeric operand taken from a string accumulator",
       [](Assembler& a) {
         a.emit(OP_LD + S, AM_CONST, a.constString("text"), 0, STMT_FLAG);
         a.emit(OP_PUSH + D, AM_ACC);
         a.emit(OP_END);
       },
       ERR_INTERNAL, DT_STRING, 0, "text"},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      const Outcome o = run(c.program, fast);
      const char* how = fast ? " (RUN)" : " (STEP)";
      EXPECT_EQ(o.result, c.err) << c.name << how;
      EXPECT_EQ(o.err, c.err) << c.name << how;
      EXPECT_EQ(o.accType, c.accType) << c.name << how;
      EXPECT_EQ(o.accText, c.accText) << c.name << how;
      // For a string outcomeOf leaves accBits at 0, so its text is what is compared.
      if (c.accType != DT_STRING) {
        EXPECT_EQ(o.accBits, c.accBits) << c.name << how;
      }
      EXPECT_EQ(o.sp, 1024) << c.name << how;  // nothing left on the stack
    }
  }
}
