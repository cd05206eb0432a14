// The run loop's fast path against the plain step: the same programs run by
// VM::RUN and by a loop of VM::STEP end with the same data, result, ERR,
// ERL, line, accumulator and program counter; breakpoints and the message
// pump see the same instructions.
#include "runtime/vm/fast_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "runtime/vm/handlers.h"
#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

namespace {

constexpr uint8_t I = DT_INTEGER, L = DT_LONG, D = DT_DOUBLE;

struct Outcome {
  short result;
  int16_t err, erl;
  uint16_t line, pc, sp;
  double acc;           // a number in the accumulator (0 for a string)
  std::string accText;  // a string in the accumulator, by value
  std::vector<unsigned char> data;
};

// Data 32..39 hold array cells: far addresses that differ from run to run.
Outcome finish(Assembler& a, VM& vm, short result) {
  std::memset(a.data(32, 8), 0, 8);
  const bool text = vm.accType == DT_STRING;
  return {result,
          vm.err,
          vm.erl,
          vm.image->currentLine,
          vm.pc,
          vm.sp,
          text ? 0.0 : vm.acc.number,
          text ? std::string(vm.acc.string.chars(), size_t(vm.acc.string.length())) : "",
          std::vector<unsigned char>(a.data(0, 64), a.data(0, 64) + 64)};
}

Outcome byRun(const std::function<void(Assembler&)>& program) {
  Assembler a;
  program(a);
  VM vm(nullptr, &a.build());
  short result = vm.RUN();
  return finish(a, vm, result);
}

Outcome bySteps(const std::function<void(Assembler&)>& program) {
  Assembler a;
  program(a);
  VM vm(nullptr, &a.build());
  short result = 0;
  while (vm.ISRUNNING() && (result = vm.STEP()) == 0) {
  }
  return finish(a, vm, result);
}

// A counted loop: data 0 (LONG) counts to `count`, data 4 (LONG) sums
// (i OP operand) for the operation and operand type given.
std::function<void(Assembler&)> loop(uint8_t op, uint8_t type, uint8_t mode, uint16_t operand,
                                     uint16_t count = 40) {
  return [=](Assembler& a) {
    a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
    uint16_t top = a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
    a.emit(OP_INC + L, AM_DATA, 0);
    a.emit(OP_LD + L, AM_DATA, 0);
    a.emit(uint8_t(op + type), mode, operand);
    a.emit(OP_ADD + L, AM_DATA, 4);
    a.emit(OP_ST + L, AM_DATA, 4);
    a.emit(OP_LINE, AM_IMM, 3, 0, STMT_FLAG);
    a.emit(OP_LD + L, AM_DATA, 0);
    a.emit(OP_LT + I, AM_IMM, count);
    a.emit(OP_JT, AM_IMMCODE, top);
    a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  };
}

struct Case {
  const char* name;
  std::function<void(Assembler&)> program;
};

std::vector<Case> cases() {
  std::vector<Case> c;
  const uint8_t families[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_IDIV,
                              OP_EQ,  OP_NE,  OP_LE,  OP_GE,  OP_LT,  OP_GT};
  for (uint8_t f : families) {
    c.push_back({"integer immediate", loop(f, I, AM_IMM, 7)});
    c.push_back({"long immediate", loop(f, L, AM_IMM, uint16_t(-3))});
    c.push_back({"integer data", [f](Assembler& a) {
                   loop(f, I, AM_DATA, 8)(a);
                   a.build();
                   a.setInt(8, 5);
                 }});
    c.push_back({"double constant", [f](Assembler& a) {
                   uint16_t k = a.constDouble(2.5);
                   loop(f, D, AM_CONST, k)(a);
                 }});
  }
  // Errors the fast path leaves to the step: their code, line and value.
  c.push_back({"MOD by zero", loop(OP_MOD, I, AM_IMM, 0)});
  c.push_back({"DIV by zero", loop(OP_DIV, L, AM_IMM, 0)});
  c.push_back({"DIV of a double by zero", [](Assembler& a) {
                 uint16_t k = a.constDouble(0.0);
                 loop(OP_DIV, D, AM_CONST, k)(a);
               }});
  c.push_back({"IDIV by zero", loop(OP_IDIV, L, AM_IMM, 0)});
  c.push_back({"IDIV by -1", loop(OP_IDIV, I, AM_IMM, uint16_t(-1))});
  c.push_back({"MUL overflows the LONG store", loop(OP_MUL, L, AM_IMM, 60000, 60000)});
  c.push_back({"operand beyond the data area", loop(OP_ADD, D, AM_DATA, 252)});
  c.push_back({"DOUBLE immediate", loop(OP_ADD, D, AM_IMM, 1)});
  c.push_back({"NOT inside and outside 32 bits", [](Assembler& a) {
                 uint16_t big = a.constDouble(5e9), odd = a.constDouble(-7.9);
                 a.emit(OP_LD + D, AM_CONST, big, 0, STMT_FLAG);
                 a.emit(OP_NOT, AM_ACC);
                 a.emit(OP_ST + D, AM_DATA, 8);
                 a.emit(OP_LD + D, AM_CONST, odd);
                 a.emit(OP_NOT, AM_ACC);
                 a.emit(OP_ST + D, AM_DATA, 16);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
               }});
  c.push_back({"INTEGER store out of range", [](Assembler& a) {
                 a.emit(OP_LINE, AM_IMM, 4, 0, STMT_FLAG);
                 a.emit(OP_LDIMM, AM_IMM, 30000);
                 a.emit(OP_ADD + I, AM_IMM, 30000);
                 a.emit(OP_ST + I, AM_DATA, 8);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
               }});
  // X = X + Y and X = X - Y, which the loop runs fused: every type of the
  // variable and of the right operand, starting near the top of INTEGER and
  // LONG so that the store overflows in the middle of the run (error and
  // line as the plain step reports them), and a jump into the middle of the
  // three instructions.
  const uint8_t types[] = {I, L, D};
  for (uint8_t t : types)
    for (uint8_t u : types)
      for (uint8_t op : {OP_ADD, OP_SUB})
        for (const bool intoTheMiddle : {false, true})
          c.push_back({"fused statement", [=](Assembler& a) {
                         const uint16_t k = a.constDouble(op == OP_ADD ? 7.5 : -7.5);
                         const uint16_t seven = uint16_t(op == OP_ADD ? 7 : -7);
                         a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
                         const uint16_t skip = a.emit(OP_JMP, AM_IMMCODE, 0);
                         const uint16_t top = a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
                         a.emit(uint8_t(OP_LD + t), AM_DATA, 8);
                         const uint16_t middle = u == D ? a.emit(uint8_t(op + u), AM_CONST, k)
                                                        : a.emit(uint8_t(op + u), AM_IMM, seven);
                         a.emit(uint8_t(OP_ST + t), AM_DATA, 8);
                         a.emit(OP_LINE, AM_IMM, 3, 0, STMT_FLAG);
                         a.emit(OP_INC + L, AM_DATA, 0);
                         a.emit(OP_LD + L, AM_DATA, 0);
                         a.emit(OP_LT + I, AM_IMM, 40);
                         a.emit(OP_JT, AM_IMMCODE, top);
                         a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
                         a.patchA(skip, intoTheMiddle ? middle : top);
                         a.build();
                         // Both operations count upwards (SUB takes a negative operand).
                         if (t == I) a.setInt(8, 32700);
                         if (t == L) store<int32_t>(a.data(8, 4), 2147483500);
                       }});
  c.push_back({"trapped overflow resumes next", [](Assembler& a) {
                 uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
                 loop(OP_MUL, L, AM_IMM, 50000, 50000)(a);
                 a.patchA(on, a.emit(OP_INC + I, AM_DATA, 12, 0, STMT_FLAG));
                 a.emit(OP_RESUME, AM_IMMCODE, RESUME_NEXT, RESUME_NEXT);
               }});
  c.push_back({"string accumulator before a load", [](Assembler& a) {
                 uint16_t s = a.constString("ABC");
                 a.emit(OP_LD + DT_STRING, AM_CONST, s, 0, STMT_FLAG);
                 a.emit(OP_LD + I, AM_IMM, 9);
                 a.emit(OP_ST + I, AM_DATA, 8);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
               }});
  c.push_back({"frame and stack operands", [](Assembler& a) {
                 a.emit(OP_LDIMM, AM_IMM, 11, 0, STMT_FLAG);
                 a.emit(OP_PUSH + D, AM_ACC);
                 a.emit(OP_LD + D, AM_STACK, 0);
                 a.emit(OP_ADD + D, AM_STACK, 0);
                 a.emit(OP_ST + D, AM_DATA, 16);
                 a.emit(OP_LD + D, AM_FRAME, uint16_t(-8));
                 a.emit(OP_ST + D, AM_DATA, 24);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
               }});
  c.push_back({"parameters by reference and DROP", [](Assembler& a) {
                 uint16_t two = a.constDouble(2.25);
                 a.emit(OP_LD + D, AM_CONST, two, 0, STMT_FLAG);
                 a.emit(OP_ST + D, AM_DATA, 0);
                 a.emit(OP_PUSH + D, AM_ACC);
                 a.emit(OP_DROP, AM_IMM, 8);
                 a.emit(OP_PUSHADDR + D, AM_DATA, 0);
                 uint16_t call = a.emit(OP_CALL, AM_IMMCODE, 0, 4);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
                 a.patchA(call, a.emit(OP_LOCALS, AM_IMM, 8));
                 a.emit(OP_LD + D, AM_BYREF, 0, 0, STMT_FLAG);
                 a.emit(OP_MUL + D, AM_BYREF, 0);
                 a.emit(OP_ST + D, AM_FRAME, uint16_t(-8));
                 a.emit(OP_LD + D, AM_FRAME, uint16_t(-8));
                 a.emit(OP_ST + D, AM_BYREF, 0);
                 a.emit(OP_ST + D, AM_DATA, 16);
                 a.emit(OP_LD + D, AM_BYREF, 0, 60000);  // beyond the variable's block
                 a.emit(OP_RET, AM_IMM, 4);
               }});
  // Arrays of INTEGER: A at data 32 and B at data 36, both DIM (0 TO 40).
  const auto dimension = [](Assembler& a, uint16_t variable) {
    a.emit(OP_LDIMM, AM_IMM, 40, 0, STMT_FLAG);
    a.emit(OP_PUSH + I, AM_ACC);
    a.emit(OP_PUSHI + I, AM_IMM, 0);
    a.emit(OP_PUSHI + I, AM_IMM, 2);
    a.emit(OP_PUSHI + I, AM_IMM, 1);
    a.emit(OP_LDIMM, AM_IMM, 0);
    a.emit(OP_DIM + I, AM_DATA, variable);
  };
  // FOR I& = 0 TO last: A%(I&) = I& * 3: S& = S& + A%(I&), and when nested
  // T% = A%(I&) \ 3: S& = T% + B%(T%) with the reference to B% open around it.
  const auto arrays = [dimension](uint16_t last, bool nested) {
    return [=](Assembler& a) {
      dimension(a, 32);
      dimension(a, 36);
      uint16_t top = a.emit(OP_LINE, AM_IMM, 7, 0, STMT_FLAG);
      a.emit(OP_LD + L, AM_DATA, 0);
      a.emit(OP_MUL + I, AM_IMM, 3);
      a.emit(OP_ARRAY, AM_DATA, 32);
      a.emit(OP_INDEX + L, AM_DATA, 0);
      a.emit(OP_ST + I, AM_ELEMENT);
      a.emit(OP_ARRAY, AM_DATA, 32, 0, STMT_FLAG);
      a.emit(OP_INDEX + L, AM_DATA, 0);
      a.emit(OP_LD + I, AM_ELEMENT);
      a.emit(OP_ADD + L, AM_DATA, 4);
      a.emit(OP_ST + L, AM_DATA, 4);
      if (nested) {
        a.emit(OP_ARRAY, AM_DATA, 36, 0, STMT_FLAG);
        a.emit(OP_ARRAY, AM_DATA, 32);
        a.emit(OP_INDEX + L, AM_DATA, 0);
        a.emit(OP_LD + I, AM_ELEMENT);
        a.emit(OP_IDIV + I, AM_IMM, 3);
        a.emit(OP_ST + I, AM_DATA, 8);
        a.emit(OP_INDEX + I, AM_DATA, 8);
        a.emit(OP_ADD + I, AM_ELEMENT);
        a.emit(OP_ST + L, AM_DATA, 4);
      }
      a.emit(OP_INC + L, AM_DATA, 0, 0, STMT_FLAG);
      a.emit(OP_LD + L, AM_DATA, 0);
      a.emit(OP_LE + I, AM_IMM, last);
      a.emit(OP_JT, AM_IMMCODE, top);
      a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
    };
  };
  c.push_back({"array elements", arrays(40, false)});
  c.push_back({"subscript out of range", arrays(41, false)});
  c.push_back({"nested array references", arrays(40, true)});
  c.push_back({"array erased and dimensioned smaller between two accesses", [](Assembler& a) {
                 // A%(0 TO last): A%(30) = 7, ERASE A%, DIM A%(0 TO 10), A%(30).
                 const auto dimension = [&](uint16_t last) {
                   a.emit(OP_LDIMM, AM_IMM, last, 0, STMT_FLAG);
                   a.emit(OP_PUSH + I, AM_ACC);
                   a.emit(OP_PUSHI + I, AM_IMM, 0);
                   a.emit(OP_PUSHI + I, AM_IMM, 2);
                   a.emit(OP_PUSHI + I, AM_IMM, 1);
                   a.emit(OP_LDIMM, AM_IMM, 0);
                   a.emit(OP_DIM + I, AM_DATA, 32);
                 };
                 const auto element30 = [&](bool store) {
                   a.emit(OP_LDIMM, AM_IMM, 7, 0, STMT_FLAG);
                   a.emit(OP_ARRAY, AM_DATA, 32);
                   a.emit(OP_INDEX + I, AM_IMM, 30);
                   a.emit(uint8_t((store ? OP_ST : OP_LD) + I), AM_ELEMENT);
                   a.emit(OP_ST + I, AM_DATA, 8);
                 };
                 dimension(40);
                 element30(true);
                 a.emit(OP_ERASE, AM_DATA, 32, 0, STMT_FLAG);
                 dimension(10);
                 element30(false);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
               }});
  c.push_back({"element of an array without storage", [dimension](Assembler& a) {
                 dimension(a, 32);
                 a.emit(OP_ARRAY, AM_DATA, 40, 0, STMT_FLAG);  // a cell that holds no array
                 a.emit(OP_INDEX + I, AM_IMM, 1);
                 a.emit(OP_LD + I, AM_ELEMENT);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
               }});
  // FIB(N&) as the compiler shapes it: the argument a temporary passed by
  // reference, the result in a local, the two calls joined by a popped
  // operand; data 0 receives FIB(15).
  const auto fibonacci = [](uint16_t argument) {
    return [=](Assembler& a) {
      const uint16_t one = a.constDouble(1), two = a.constDouble(2);
      a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
      a.emit(OP_LDIMM, AM_IMM, argument);
      a.emit(OP_PUSH + L, AM_ACC);
      a.emit(OP_PUSHADDR + L, AM_STACK, 0);
      const uint16_t first = a.emit(OP_CALL, AM_IMMCODE, 0, 4);
      a.emit(OP_DROP, AM_IMM, 4);
      a.emit(OP_ST + L, AM_DATA, 0);
      a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
      const uint16_t fib = a.emit(OP_LOCALS, AM_IMM, 4);
      a.patchA(first, fib);
      a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
      a.emit(OP_LD + L, AM_BYREF, 0);
      a.emit(OP_LT + D, AM_CONST, two);
      const uint16_t test = a.emit(OP_JF, AM_IMMCODE, 0);
      a.emit(OP_LD + L, AM_BYREF, 0, 0, STMT_FLAG);
      a.emit(OP_ST + L, AM_FRAME, uint16_t(-4));
      const uint16_t skip = a.emit(OP_JMP, AM_IMMCODE, 0);
      a.patchA(test, a.emit(OP_LD + L, AM_BYREF, 0, 0, STMT_FLAG));
      for (uint16_t k : {two, one}) {
        if (k == one) a.emit(OP_LD + L, AM_BYREF, 0);
        a.emit(OP_SUB + D, AM_CONST, k);
        a.emit(OP_PUSH + L, AM_ACC);
        a.emit(OP_PUSHADDR + L, AM_STACK, 0);
        a.emit(OP_CALL, AM_IMMCODE, fib, 4);
        a.emit(OP_DROP, AM_IMM, 4);
        if (k == two) a.emit(OP_PUSH + D, AM_ACC);
      }
      a.emit(OP_ADD + D, AM_ACCPOP);
      a.emit(OP_ST + L, AM_FRAME, uint16_t(-4));
      a.patchA(skip, a.emit(OP_LD + L, AM_FRAME, uint16_t(-4)));
      a.emit(OP_LINE, AM_IMM, 3, 0, STMT_FLAG);
      a.emit(OP_RET, AM_IMM, 4);
    };
  };
  c.push_back({"recursive calls", fibonacci(15)});
  c.push_back({"recursion beyond the stack", fibonacci(80)});
  c.push_back({"calls that never return", [](Assembler& a) {
                 a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
                 const uint16_t proc = a.emit(OP_LOCALS, AM_IMM, 6);
                 a.emit(OP_PUSHADDR + D, AM_FRAME, uint16_t(-6));
                 a.emit(OP_CALL, AM_IMMCODE, proc, 4);
               }});
  c.push_back({"locals larger than the stack", [](Assembler& a) {
                 a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
                 const uint16_t call = a.emit(OP_CALL, AM_IMMCODE, 0);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
                 a.patchA(call, a.emit(OP_LOCALS, AM_IMM, 0));
                 a.emit(OP_RESERVE, AM_IMM, 0);
                 a.emit(OP_LOCALS, AM_IMM, 2000);
                 a.emit(OP_RET, AM_IMM, 0);
               }});
  c.push_back({"popped operand from an empty stack", [](Assembler& a) {
                 a.emit(OP_LDIMM, AM_IMM, 5, 0, STMT_FLAG);
                 a.emit(OP_SUB + L, AM_ACCPOP);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
               }});
  c.push_back({"addresses of every kind passed on", [](Assembler& a) {
                 // P(X#) adds its parameter to data 16; called with a
                 // variable, a constant, a local and its own parameter.
                 const uint16_t k = a.constDouble(0.5);
                 a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
                 a.emit(OP_PUSHADDR + D, AM_DATA, 8);
                 const uint16_t p1 = a.emit(OP_CALL, AM_IMMCODE, 0, 4);
                 a.emit(OP_PUSHADDR + D, AM_CONST, k);
                 const uint16_t p2 = a.emit(OP_CALL, AM_IMMCODE, 0, 4);
                 a.emit(OP_PUSHADDR + D, AM_DATA, 250);  // beyond the data area
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
                 const uint16_t q = a.emit(OP_LOCALS, AM_IMM, 8);  // Q: P(local), P(parameter)
                 a.emit(OP_LD + D, AM_BYREF, 0, 0, STMT_FLAG);
                 a.emit(OP_ST + D, AM_FRAME, uint16_t(-8));
                 a.emit(OP_PUSHADDR + D, AM_FRAME, uint16_t(-8));
                 const uint16_t p3 = a.emit(OP_CALL, AM_IMMCODE, 0, 4);
                 a.emit(OP_PUSHADDR + D, AM_BYREF, 0);
                 const uint16_t p4 = a.emit(OP_CALL, AM_IMMCODE, 0, 4);
                 a.emit(OP_RET, AM_IMM, 4);
                 const uint16_t p = a.emit(OP_LD + D, AM_BYREF, 0, 0, STMT_FLAG);
                 a.emit(OP_ADD + D, AM_DATA, 16);
                 a.emit(OP_ST + D, AM_DATA, 16);
                 a.emit(OP_RET, AM_IMM, 4);
                 a.patchA(p1, q);
                 a.patchA(p2, q);
                 a.patchA(p3, p);
                 a.patchA(p4, p);
                 a.build();
                 a.setDouble(8, 4.0);
               }});
  c.push_back({"string accumulator before a branch", [](Assembler& a) {
                 const uint16_t s = a.constString("A");
                 a.emit(OP_LD + DT_STRING, AM_CONST, s, 0, STMT_FLAG);
                 const uint16_t jump = a.emit(OP_JT, AM_IMMCODE, 0);
                 a.emit(OP_LDIMM, AM_IMM, 1, 0, STMT_FLAG);
                 a.emit(OP_ST + I, AM_DATA, 8);
                 a.patchA(jump, a.emit(OP_LDIMM, AM_IMM, 2, 0, STMT_FLAG));
                 a.emit(OP_ST + I, AM_DATA, 10);
                 a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
               }});
  // A string instruction the run executes as a step sees the number the
  // fast instructions before it computed, and keeps it.
  c.push_back({"number computed before a string is released", [](Assembler& a) {
                 a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
                 a.emit(OP_LD + I, AM_IMM, 2);
                 a.emit(OP_ADD + I, AM_IMM, 3);
                 a.emit(OP_FREESTR, AM_DATA, 16);
                 a.emit(OP_ST + L, AM_DATA, 4);
                 a.emit(OP_LD + I, AM_IMM, 7);
                 a.emit(OP_FREESTR, AM_DATA, 16);
                 a.emit(254, AM_NONE);  // no such opcode: the run ends with 992 here
               }});
  c.push_back({"jump between two instructions", [](Assembler& a) {
                 // The target's bytes are the tail of one LDIMM and the head of
                 // the next: whatever they mean, both ways run them alike.
                 a.emit(OP_LINE, AM_IMM, 5, 0, STMT_FLAG);
                 a.emit(OP_LDIMM, AM_IMM, 0x1234, 0x5678);
                 a.emit(OP_LDIMM, AM_IMM, 0x4C4C, 0x4C4C);
                 a.emit(OP_JMP, AM_IMMCODE, 9);
               }});
  c.push_back({"jump out of the code", [](Assembler& a) {
                 a.emit(OP_LINE, AM_IMM, 6, 0, STMT_FLAG);
                 a.emit(OP_JMP, AM_IMMCODE, 60000);
               }});
  return c;
}

}  // namespace

TEST(FastPath, RunEndsAsTheStepLoopDoes) {
  for (const Case& c : cases()) {
    Outcome run = byRun(c.program), steps = bySteps(c.program);
    EXPECT_EQ(run.result, steps.result) << c.name;
    EXPECT_EQ(run.err, steps.err) << c.name;
    EXPECT_EQ(run.erl, steps.erl) << c.name;
    EXPECT_EQ(run.line, steps.line) << c.name;
    EXPECT_EQ(run.pc, steps.pc) << c.name;
    EXPECT_EQ(run.sp, steps.sp) << c.name;
    EXPECT_EQ(std::memcmp(&run.acc, &steps.acc, sizeof(double)), 0) << c.name;
    EXPECT_EQ(run.accText, steps.accText) << c.name;
    EXPECT_EQ(run.data, steps.data) << c.name;
  }
}

namespace {
// The case of the table with that name, run by VM::RUN.
Outcome find(const std::string& name) {
  for (const Case& c : cases())
    if (name == c.name) return byRun(c.program);
  ADD_FAILURE() << name;
  return Outcome{};
}
}  // namespace

TEST(FastPath, AFusedStatementThatOverflowsRaisesTheError) {
  Outcome fused = find("fused statement");  // INTEGER + INTEGER immediate
  EXPECT_EQ(fused.result, ERR_OVERFLOW);
  EXPECT_EQ(fused.line, 2);
}

TEST(FastPath, TheArrayCasesReachTheirElements) {
  Outcome elements = find("array elements");
  EXPECT_EQ(elements.result, 0);
  EXPECT_EQ(load<int32_t>(elements.data.data() + 4), 3 * 820);
  Outcome nested = find("nested array references");
  EXPECT_EQ(nested.result, 0);
  // The nested statement stores I& + B%(I&) (zeros) into S& last.
  EXPECT_EQ(load<int32_t>(nested.data.data() + 4), 40);
  EXPECT_EQ(find("subscript out of range").result, ERR_BAD_INDEX);
  EXPECT_EQ(find("element of an array without storage").result, ERR_NO_ARRAY);
  EXPECT_EQ(find("array erased and dimensioned smaller between two accesses").result,
            ERR_BAD_INDEX);
}

TEST(FastPath, TheCallCasesComputeTheirResults) {
  Outcome fib = find("recursive calls");
  EXPECT_EQ(fib.result, 0);
  EXPECT_EQ(load<int32_t>(fib.data.data()), 610);
  EXPECT_EQ(find("recursion beyond the stack").result, ERR_STACK_OVERFLOW);
  EXPECT_EQ(find("locals larger than the stack").result, ERR_STACK_OVERFLOW);
  EXPECT_EQ(find("popped operand from an empty stack").result, ERR_STACK_OVERFLOW);
  Outcome passed = find("addresses of every kind passed on");
  EXPECT_EQ(passed.result, ERR_INTERNAL);
  EXPECT_EQ(load<double>(passed.data.data() + 16), 4.0 + 4.0 + 0.5 + 0.5);
}

// Code the host changes between runs (or a program through a far pointer)
// runs as it is now, not as it was first decoded.
TEST(FastPath, ChangedCodeRunsAsChanged) {
  Assembler a;
  a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
  a.emit(OP_LDIMM, AM_IMM, 2);
  const uint16_t add = a.emit(OP_ADD + I, AM_IMM, 3);
  a.emit(OP_ST + L, AM_DATA, 0);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(a.dataLong(0), 5);
  const struct {
    uint8_t opcode, mode;
    uint16_t operand;
    int32_t expected;
  } changes[] = {{OP_ADD + I, AM_IMM, 40, 42},
                 {OP_MUL + I, AM_IMM, 40, 80},
                 {OP_ADD + L, AM_DATA, 4, 2 + 7},
                 {OP_NOP, AM_NONE, 0, 2}};
  a.setInt(4, 7);
  for (const auto& change : changes) {
    unsigned char* in = vm.codeBase + add;
    store<uint16_t>(in, change.operand);
    in[4] = change.opcode;
    in[5] = change.mode;
    vm.pc = 0;
    vm.running = 1;
    EXPECT_EQ(vm.RUN(), 0);
    EXPECT_EQ(a.dataLong(0), change.expected) << int(change.opcode);
  }
}

// A program that writes into its own code through far memory (here a
// COMMON zone laid over the code) runs the instruction it wrote, in the same
// run, on the fast path and on the plain step alike: the write counts as a
// touch of the watched code, and the decoded form looks at it again.
TEST(FastPath, CodeWrittenThroughFarMemoryRunsAsWritten) {
  for (const bool plain : {false, true}) {
    Assembler a;
    const uint16_t top = a.emit(OP_LD + L, AM_DATA, 0, 0, STMT_FLAG);
    const uint16_t add = a.emit(OP_ADD + I, AM_IMM, 1);  // its operand is rewritten below
    a.emit(OP_ST + L, AM_DATA, 0);
    a.emit(OP_LDIMM, AM_IMM, 100);
    a.emit(OP_ST + I, AM_COMMON, add);  // the ADD's operand: 100 from now on
    a.emit(OP_LD + I, AM_DATA, 4);
    a.emit(OP_ADD + I, AM_IMM, 1);
    a.emit(OP_ST + I, AM_DATA, 4);
    a.emit(OP_LT + I, AM_IMM, 3);
    a.emit(OP_JT, AM_IMMCODE, top);
    a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
    VMDATA& data = a.build();
    data.zoneBase[AM_COMMON] = data.code;
    VM vm(nullptr, &data);
    short result = 0;
    if (plain) {
      CPU = &vm;
      while (vm.running && result == 0) result = vm.STEP();
    } else {
      result = vm.RUN();
    }
    EXPECT_EQ(result, 0) << plain;
    // 1 in the first pass, 100 in the second and third.
    EXPECT_EQ(a.dataLong(0), 201) << plain;
  }
}

TEST(FastPath, TakesTheCommonInstructions) {
  Assembler a;
  loop(OP_MOD, L, AM_IMM, 7, 1000)(a);
  VM vm(nullptr, &a.build());
  CPU = &vm;
  EXPECT_TRUE(mirel::vm::fastPathAvailable());
  // LINE, then the loop's first instructions up to INC, which it leaves.
  EXPECT_EQ(mirel::vm::fastRun(vm, 32, 0), 2u);
  EXPECT_EQ(vm.pc, 12);
  EXPECT_EQ(vm.image->currentLine, 2);
  EXPECT_EQ(vm.ip, vm.codeBase + 12);
}

TEST(FastPath, AReplacedHandlerKeepsItsSlot) {
  OPHANDLER saved = OPTABLE1[OP_ADD + DT_LONG];
  OPTABLE1[OP_ADD + DT_LONG] = mirel::vm::opNop;
  EXPECT_FALSE(mirel::vm::fastPathAvailable());
  OPTABLE1[OP_ADD + DT_LONG] = saved;
  EXPECT_TRUE(mirel::vm::fastPathAvailable());
}

namespace {

// Counts breakpoints and statements and pauses at the n-th breakpoint, where
// it clears or sets the breakpoint of line 2 as asked.
struct CountingLink : HOSTLINK {
  VM* vm = nullptr;
  int breaks = 0, statements = 0, clearAt = 0;
  std::vector<short> lines;
  unsigned char Notify(short reason, short line) override {
    lines.push_back(line);
    if (reason == NOTIFY_STATEMENT) {
      ++statements;
      return 1;
    }
    if (++breaks == clearAt) {
      vm->CLEARBP(2);
      return 0;
    }
    return 1;
  }
  short CallCommand(short, unsigned char*, const char*, short, unsigned char*) override {
    return 0;
  }
};

}  // namespace

TEST(FastPath, BreakpointsInAFastLoopStopEveryTimeAndClearAtOnce) {
  Assembler a;
  loop(OP_ADD, L, AM_IMM, 1, 10)(a);
  CountingLink link;
  VMDATA& data = a.build();
  data.hostLink = &link;
  VM vm(nullptr, &data);
  link.vm = &vm;
  link.clearAt = 4;
  ASSERT_TRUE(vm.SETBP(2));
  EXPECT_EQ(vm.RUN(), 0);  // paused at the fourth stop, the breakpoint cleared
  EXPECT_EQ(link.breaks, 4);
  EXPECT_EQ(vm.RUN(), 0);  // runs to the end without another stop
  EXPECT_EQ(link.breaks, 4);
  EXPECT_EQ(a.dataLong(0), 10);
}

TEST(FastPath, SingleStepsSeeEveryStatementOfAFastLoop) {
  Assembler a;
  loop(OP_ADD, L, AM_IMM, 1, 5)(a);
  CountingLink link;
  VMDATA& data = a.build();
  data.hostLink = &link;
  data.singleStep = 1;
  VM vm(nullptr, &data);
  link.vm = &vm;
  EXPECT_EQ(vm.RUN(), 0);
  // Lines 1 and 2 before the loop, then lines 3 and 2 (or 3 and END) per pass.
  EXPECT_EQ(link.statements, 1 + 5 * 2);
}

namespace {
int g_pumps = 0;
void countPump(void*) { ++g_pumps; }
}  // namespace

TEST(FastPath, TheMessagePumpRunsEvery32Steps) {
  Assembler a;
  loop(OP_ADD, L, AM_IMM, 1, 100)(a);  // LINE, 100 passes of 10 instructions, END
  panekit::APPLICATION application;
  application.setMessageHook(countPump, nullptr);
  VM vm(&application, &a.build());
  g_pumps = 0;
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(g_pumps, (1 + 100 * 10 + 1) / 32);
}

namespace {

// DO: N& = N& + 1: LOOP WHILE DONE% = 0 AND N& < limit; the timer event
// sets DONE% and records N& in data 8.
uint16_t emitTimerLoop(Assembler& a, uint16_t limitConst) {
  uint16_t top = a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
  a.emit(OP_LD + L, AM_DATA, 0);
  a.emit(OP_ADD + L, AM_IMM, 1);
  a.emit(OP_ST + L, AM_DATA, 0);
  a.emit(OP_LD + I, AM_DATA, 4);
  uint16_t out = a.emit(OP_JT, AM_IMMCODE, 0);
  a.emit(OP_LD + L, AM_DATA, 0);
  a.emit(OP_LT + D, AM_CONST, limitConst);
  a.emit(OP_JT, AM_IMMCODE, top);
  a.patchA(out, a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG));
  uint16_t event = a.emit(OP_LDIMM, AM_IMM, 1, 0, STMT_FLAG);
  a.emit(OP_ST + I, AM_DATA, 4);
  a.emit(OP_LD + L, AM_DATA, 0);
  a.emit(OP_ST + L, AM_DATA, 8);
  a.emit(OP_RETURN, AM_IMMCODE, 0, 0, STMT_FLAG);
  return event;
}

}  // namespace

TEST(FastPath, ATimerEventDueBetweenStepsComesAtTheSameInstruction) {
  // The event becomes due after the 25th instruction, by RUN and by steps.
  std::vector<unsigned char> seen[2];
  for (int way = 0; way < 2; ++way) {
    Assembler a;
    uint16_t limit = a.constDouble(100);
    uint16_t event = emitTimerLoop(a, limit);
    VMDATA& d = a.build();
    d.timerHandler = event;
    VM vm(nullptr, &d);
    for (int i = 0; i < 25; ++i) ASSERT_EQ(vm.STEP(), 0);
    vm.timerPending = vm.timerEnabled = 1;
    if (way == 0) {
      EXPECT_EQ(vm.RUN(), 0);
    } else {
      while (vm.ISRUNNING() && vm.STEP() == 0) {
      }
    }
    EXPECT_EQ(a.dataInt(4), 1) << way;
    seen[way].assign(a.data(0, 12), a.data(0, 12) + 12);
  }
  EXPECT_EQ(seen[0], seen[1]);
}

TEST(FastPath, ATimerEventDueDuringARunIsDelivered) {
  // The loop ends only through the event (or after a limit far beyond the
  // wait), so a run that missed the flag would show at the limit.
  Assembler a;
  uint16_t limit = a.constDouble(2e9);
  uint16_t event = emitTimerLoop(a, limit);
  VMDATA& d = a.build();
  d.timerHandler = event;
  VM vm(nullptr, &d);
  vm.timerEnabled = 1;
  std::thread timer([&vm] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    __atomic_store_n(&vm.timerPending, uint8_t(1), __ATOMIC_RELAXED);
  });
  EXPECT_EQ(vm.RUN(), 0);
  timer.join();
  EXPECT_EQ(a.dataInt(4), 1);
  EXPECT_LT(a.dataLong(0), 2000000000);
  // The handler leaves its own accumulator: an event inside a pass may add one.
  EXPECT_LE(a.dataLong(0) - a.dataLong(8), 1);
}

namespace {

// A string program run by VM::RUN or by a loop of VM::STEP; far allocations
// from `failFrom` on fail (0: none do).
struct StringOutcome {
  short result;
  int16_t err, erl;
  uint16_t pc, sp;
  std::string first, second;
  size_t blocksLeft;
};

StringOutcome runStrings(const std::function<void(Assembler&)>& program, bool byRun,
                         uint64_t failFrom) {
  Assembler a(64, 64);
  program(a);
  VMDATA& image = a.build();
  mirel::vm::charTable();  // made once for the process
  const size_t before = corekit::farLiveBlocks();
  StringOutcome o{};
  {
    VM vm(nullptr, &image);
    if (failFrom) corekit::farFailAllocation(failFrom, true);
    short result = 0;
    if (byRun)
      result = vm.RUN();
    else
      while (vm.ISRUNNING() && (result = vm.STEP()) == 0) {
      }
    corekit::farFailAllocation(0);
    o = {result, vm.err, vm.erl, vm.pc, vm.sp, a.dataString(0), a.dataString(8), 0};
    for (uint16_t at : {0, 8}) reinterpret_cast<MRSTRING*>(a.data(at, 6))->DELETE();
  }
  o.blocksLeft = corekit::farLiveBlocks() - before;
  return o;
}

// S$ = "AB": P S$ (P doubles its parameter through a local and the stack),
// then T$ = CHR$(65) + CHR$(66); data 0 and 8 hold S$ and T$.
void stringPlaces(Assembler& a) {
  const uint16_t ab = a.constString("AB");
  a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
  a.emit(OP_LD + DT_STRING, AM_CONST, ab);
  a.emit(OP_ST + DT_STRING, AM_DATA, 0);
  a.emit(OP_PUSHADDR + DT_STRING, AM_DATA, 0, 0, STMT_FLAG);
  const uint16_t call = a.emit(OP_CALL, AM_IMMCODE, 0, 4);
  a.emit(OP_LINE, AM_IMM, 3, 0, STMT_FLAG);
  a.emit(OP_LDIMM, AM_IMM, 65);
  a.emit(OP_CHR, AM_ACC);
  a.emit(OP_PUSH + DT_STRING, AM_ACC);
  a.emit(OP_LDIMM, AM_IMM, 66 + 256);  // codes are taken modulo 256
  a.emit(OP_CHR, AM_ACC);
  a.emit(OP_CONCAT + DT_STRING, AM_ACCPOP);
  a.emit(OP_ST + DT_STRING, AM_DATA, 8);
  // A temporary: appended to, its characters pushed, released.
  a.emit(OP_LINE, AM_IMM, 4, 0, STMT_FLAG);
  a.emit(OP_LD + DT_STRING, AM_DATA, 8);
  a.emit(OP_CONCAT + DT_STRING, AM_CONST, ab);
  a.emit(OP_ST + DT_STRING, AM_DATA, 16);
  a.emit(OP_PUSHSTRPTR, AM_DATA, 16);
  a.emit(OP_DROP, AM_IMM, 4);
  a.emit(OP_FREESTR, AM_DATA, 16);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  a.patchA(call, a.emit(OP_LOCALS, AM_IMM, 6));
  a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
  a.emit(OP_LD + DT_STRING, AM_BYREF, 0);
  a.emit(OP_ST + DT_STRING, AM_FRAME, uint16_t(-6));
  a.emit(OP_LD + DT_STRING, AM_FRAME, uint16_t(-6));
  a.emit(OP_PUSH + DT_STRING, AM_ACC);
  a.emit(OP_LD + DT_STRING, AM_STACK, 0);
  a.emit(OP_CONCAT + DT_STRING, AM_ACCPOP);
  a.emit(OP_ST + DT_STRING, AM_BYREF, 0);
  a.emit(OP_FREESTR, AM_FRAME, uint16_t(-6));
  a.emit(OP_RET, AM_IMM, 4);
}

}  // namespace

// The string instructions the run takes itself end as the plain steps do:
// with the same strings, and, when memory runs out at any allocation, with
// the same error, trapped or not, and nothing left behind.
TEST(FastPath, StringInstructionsEndAsTheStepLoopDoes) {
  const StringOutcome plain = runStrings(stringPlaces, true, 0);
  EXPECT_EQ(plain.result, 0);
  EXPECT_EQ(plain.first, "ABAB");
  EXPECT_EQ(plain.second, "AB");
  const std::function<void(Assembler&)> trapped = [](Assembler& a) {
    const uint16_t on = a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG);
    stringPlaces(a);
    a.patchA(on, a.emit(OP_RESUME, AM_IMMCODE, RESUME_NEXT, RESUME_NEXT, STMT_FLAG));
  };
  int failures = 0;
  for (const auto& program : {std::function<void(Assembler&)>(stringPlaces), trapped}) {
    for (uint64_t fail = 0; fail <= 8; ++fail) {
      const StringOutcome run = runStrings(program, true, fail),
                          steps = runStrings(program, false, fail);
      EXPECT_EQ(run.result, steps.result) << fail;
      EXPECT_EQ(run.err, steps.err) << fail;
      EXPECT_EQ(run.erl, steps.erl) << fail;
      EXPECT_EQ(run.pc, steps.pc) << fail;
      EXPECT_EQ(run.sp, steps.sp) << fail;
      EXPECT_EQ(run.first, steps.first) << fail;
      EXPECT_EQ(run.second, steps.second) << fail;
      EXPECT_EQ(run.blocksLeft, 0u) << fail;
      EXPECT_EQ(steps.blocksLeft, 0u) << fail;
      failures += run.result == ERR_OUT_OF_MEMORY || run.err == ERR_OUT_OF_MEMORY;
    }
  }
  EXPECT_GE(failures, 4);  // the program allocates at several places
}

TEST(FastPath, AStringPushedOntoAFullStackOverflows) {
  const auto program = [](Assembler& a) {
    const uint16_t ab = a.constString("AB");
    a.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
    a.emit(OP_RESERVE, AM_IMM, 60);
    a.emit(OP_LD + DT_STRING, AM_CONST, ab);
    a.emit(OP_PUSH + DT_STRING, AM_ACC);
    a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  };
  const StringOutcome run = runStrings(program, true, 0), steps = runStrings(program, false, 0);
  EXPECT_EQ(run.result, ERR_STACK_OVERFLOW);
  EXPECT_EQ(run.sp, steps.sp);
  EXPECT_EQ(run.pc, steps.pc);
}

namespace {

// The counted loop, optionally behind ON ERROR with a handler that counts
// in data 12 and resumes with the next statement; an error code is raised
// from outside a step: before the run, or by the host during the first
// message pump. Run by VM::RUN or by a loop of VM::STEP pumping as RUN does.
struct PendingCase {
  const char* name;
  bool byPump, trapped;
};

int16_t g_pendingCode = 0;
void raisePendingCode(void*) {
  if (g_pendingCode != 0) VM::SETERROR(g_pendingCode);
  g_pendingCode = 0;
}

Outcome runWithPendingCode(const PendingCase& c, bool byRun) {
  Assembler a;
  uint16_t on = c.trapped ? a.emit(OP_ONERROR, AM_IMMCODE, 0, 0, STMT_FLAG) : 0;
  loop(OP_ADD, L, AM_IMM, 1, 20)(a);
  if (c.trapped) {
    a.patchA(on, a.emit(OP_INC + I, AM_DATA, 12, 0, STMT_FLAG));
    a.emit(OP_RESUME, AM_IMMCODE, RESUME_NEXT, RESUME_NEXT);
  }
  panekit::APPLICATION application;
  application.setMessageHook(raisePendingCode, nullptr);
  VM vm(&application, &a.build());
  g_pendingCode = ERR_ILLEGAL_CALL;
  if (!c.byPump) raisePendingCode(nullptr);
  short result = 0;
  if (byRun) {
    result = vm.RUN();
  } else {
    unsigned count = 0;
    while (vm.ISRUNNING()) {
      if ((++count & 31) == 0) application.processPendingMessages();
      if ((result = vm.STEP()) != 0) break;
    }
  }
  return finish(a, vm, result);
}

}  // namespace

// A code set outside a step is taken at the end of the next step, by RUN as
// by STEP: an instruction of the run's own may not go before it.
TEST(FastPath, ACodeRaisedOutsideAStepEndsTheNextStep) {
  const PendingCase cases[] = {{"before the run", false, false},
                               {"before the run, trapped", false, true},
                               {"by the message pump", true, false},
                               {"by the message pump, trapped", true, true}};
  for (const PendingCase& c : cases) {
    const Outcome run = runWithPendingCode(c, true), steps = runWithPendingCode(c, false);
    EXPECT_EQ(run.result, steps.result) << c.name;
    EXPECT_EQ(run.err, steps.err) << c.name;
    EXPECT_EQ(run.erl, steps.erl) << c.name;
    EXPECT_EQ(run.pc, steps.pc) << c.name;
    EXPECT_EQ(run.data, steps.data) << c.name;
    if (c.trapped) {
      EXPECT_EQ(run.result, 0) << c.name;
      EXPECT_EQ(load<int16_t>(run.data.data() + 12), 1) << c.name;
    } else {
      EXPECT_EQ(run.result, ERR_ILLEGAL_CALL) << c.name;
    }
  }
  // Set before the run, it ends the first instruction (LINE 1).
  const Outcome first = runWithPendingCode(cases[0], true);
  EXPECT_EQ(first.pc, INSTRUCTION_SIZE);
  EXPECT_EQ(first.erl, 1);
}
