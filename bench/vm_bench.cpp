// Machine throughput: steps per second of simple instruction loops, calls
// per second of a procedure call loop, and string concatenation.
#include <benchmark/benchmark.h>

#include <cstring>

#include "runtime/values/mrarray.h"
#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// i = 0: DO: i = i + 1: LOOP WHILE i < n   (5 instructions per iteration)
void SimpleLoop(benchmark::State& state) {
  const double n = double(state.range(0));
  Assembler a;
  uint16_t limit = a.constDouble(n), one = a.constDouble(1.0);
  uint16_t top = a.emit(OP_LD + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_ADD + DT_DOUBLE, AM_CONST, one);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_LT + DT_DOUBLE, AM_CONST, limit);
  a.emit(OP_JT, AM_IMMCODE, top);
  a.emit(OP_END);
  a.build();
  int64_t steps = 0;
  for (auto _ : state) {
    a.setDouble(0, 0.0);
    VM vm(nullptr, &a.build());
    if (vm.RUN() != 0) state.SkipWithError("program failed");
    steps += int64_t(n) * 5 + 1;
  }
  state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(SimpleLoop)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// FOR i: CALL f(i): the procedure has a local and returns a value.
void CallLoop(benchmark::State& state) {
  const double n = double(state.range(0));
  Assembler a;
  uint16_t limit = a.constDouble(n), one = a.constDouble(1.0);
  uint16_t top = a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  uint16_t call = a.emit(OP_CALL, AM_IMMCODE, 0);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_LD + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_ADD + DT_DOUBLE, AM_CONST, one);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_LT + DT_DOUBLE, AM_CONST, limit);
  a.emit(OP_JT, AM_IMMCODE, top);
  a.emit(OP_END);
  uint16_t entry = a.emit(OP_LOCALS, AM_IMM, 8);
  a.emit(OP_LD + DT_DOUBLE, AM_BYREF, 0);
  a.emit(OP_ST + DT_DOUBLE, AM_FRAME, uint16_t(-8));
  a.emit(OP_RET, AM_IMM, 4);
  a.patchA(call, entry);
  a.build();
  int64_t calls = 0;
  for (auto _ : state) {
    a.setDouble(0, 0.0);
    VM vm(nullptr, &a.build());
    if (vm.RUN() != 0) state.SkipWithError("program failed");
    calls += int64_t(n);
  }
  state.counters["calls/s"] = benchmark::Counter(double(calls), benchmark::Counter::kIsRate);
  state.counters["steps/s"] = benchmark::Counter(double(calls) * 12, benchmark::Counter::kIsRate);
}
BENCHMARK(CallLoop)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

// s$ = "": DO: s$ = s$ + "x": LOOP UNTIL LEN reaches the count (strings grow to n).
void ConcatLoop(benchmark::State& state) {
  const double n = double(state.range(0));
  Assembler a;
  uint16_t x = a.constString("x"), limit = a.constDouble(n), one = a.constDouble(1.0);
  uint16_t top = a.emit(OP_LD + DT_STRING, AM_DATA, 0);
  a.emit(OP_CONCAT + DT_STRING, AM_CONST, x);
  a.emit(OP_ST + DT_STRING, AM_DATA, 0);
  a.emit(OP_LD + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_ADD + DT_DOUBLE, AM_CONST, one);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_LT + DT_DOUBLE, AM_CONST, limit);
  a.emit(OP_JT, AM_IMMCODE, top);
  a.emit(OP_END);
  a.build();
  int64_t concats = 0;
  for (auto _ : state) {
    a.setDouble(8, 0.0);
    {
      VM vm(nullptr, &a.build());
      if (vm.RUN() != 0) state.SkipWithError("program failed");
    }
    reinterpret_cast<MRSTRING*>(a.data(0, 6))->DELETE();
    concats += int64_t(n);
  }
  state.counters["concats/s"] = benchmark::Counter(double(concats), benchmark::Counter::kIsRate);
}
BENCHMARK(ConcatLoop)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The shape of the bench program loop.bas as the compiler emits it (two LINE
// statements per pass, LONG variables, a DOUBLE constant for MOD), run with
// a host link attached as `mirel run` does:
//   FOR I& = 1 TO n: S& = S& + (I& MOD 7): NEXT
struct QuietLink : HOSTLINK {
  unsigned char Notify(short, short) override { return 1; }
  short CallCommand(short, unsigned char*, const char*, short, unsigned char*) override {
    return 0;
  }
};

void BenchLoopShape(benchmark::State& state) {
  const double n = double(state.range(0));
  Assembler a;
  uint16_t limit = a.constDouble(n), seven = a.constDouble(7.0);
  a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
  a.emit(OP_LDIMM, AM_IMM, 1);
  a.emit(OP_ST + DT_LONG, AM_DATA, 4);
  uint16_t top = a.emit(OP_LD + DT_LONG, AM_DATA, 4, 0, MARK_FLAG);
  a.emit(OP_GT + DT_DOUBLE, AM_CONST, limit);
  uint16_t exit = a.emit(OP_JT, AM_IMMCODE, 0);
  a.emit(OP_LINE, AM_IMM, 3, 0, STMT_FLAG);
  a.emit(OP_LD + DT_LONG, AM_DATA, 4);
  a.emit(OP_MOD + DT_DOUBLE, AM_CONST, seven);
  a.emit(OP_ADD + DT_LONG, AM_DATA, 0);
  a.emit(OP_ST + DT_LONG, AM_DATA, 0);
  a.emit(OP_LINE, AM_IMM, 4, 0, STMT_FLAG);
  a.emit(OP_LD + DT_LONG, AM_DATA, 4);
  a.emit(OP_ADD + DT_LONG, AM_IMM, 1);
  a.emit(OP_ST + DT_LONG, AM_DATA, 4);
  a.emit(OP_JMP, AM_IMMCODE, top);
  a.patchA(exit, a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG | MARK_FLAG));
  QuietLink link;
  a.build().hostLink = &link;
  int64_t steps = 0;
  for (auto _ : state) {
    std::memset(a.data(0, 8), 0, 8);
    VM vm(nullptr, &a.build());
    if (vm.RUN() != 0) state.SkipWithError("program failed");
    steps += int64_t(n) * 13 + 4;
  }
  state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BenchLoopShape)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The inner loop of the bench program sieve.bas over an INTEGER array of
// 32001 elements, the largest the element limit allows:
//   DIM F%(32000): J& = 2: DO WHILE J& <= 32000: F%(J&) = 1: J& = J& + 1: LOOP
void BenchSieveShape(benchmark::State& state) {
  Assembler a;
  a.emit(OP_LDIMM, AM_IMM, 32000, 0, STMT_FLAG);
  a.emit(OP_PUSH + DT_INTEGER, AM_ACC);
  a.emit(OP_PUSHI + DT_INTEGER, AM_IMM, 0);
  a.emit(OP_PUSHI + DT_INTEGER, AM_IMM, 2);
  a.emit(OP_PUSHI + DT_INTEGER, AM_IMM, 1);
  a.emit(OP_LDIMM, AM_IMM, 0);
  a.emit(OP_DIM + DT_INTEGER, AM_DATA, 8);
  a.emit(OP_LDIMM, AM_IMM, 2, 0, STMT_FLAG);
  a.emit(OP_ST + DT_LONG, AM_DATA, 0);
  uint16_t top = a.emit(OP_LINE, AM_IMM, 13, 0, STMT_FLAG | MARK_FLAG);
  a.emit(OP_LD + DT_LONG, AM_DATA, 0);
  a.emit(OP_LE + DT_INTEGER, AM_IMM, 32000);
  uint16_t exit = a.emit(OP_JF, AM_IMMCODE, 0);
  a.emit(OP_LINE, AM_IMM, 14, 0, STMT_FLAG);
  a.emit(OP_LDIMM, AM_IMM, 1);
  a.emit(OP_ARRAY, AM_DATA, 8);
  a.emit(OP_INDEX + DT_LONG, AM_DATA, 0);
  a.emit(OP_ST + DT_INTEGER, AM_ELEMENT);
  a.emit(OP_LINE, AM_IMM, 15, 0, STMT_FLAG);
  a.emit(OP_LD + DT_LONG, AM_DATA, 0);
  a.emit(OP_ADD + DT_LONG, AM_IMM, 1);
  a.emit(OP_ST + DT_LONG, AM_DATA, 0);
  a.emit(OP_JMP, AM_IMMCODE, top);
  a.patchA(exit, a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG | MARK_FLAG));
  QuietLink link;
  a.build().hostLink = &link;
  int64_t elements = 0;
  for (auto _ : state) {
    std::memset(a.data(0, 4), 0, 4);
    VM vm(nullptr, &a.build());
    if (vm.RUN() != 0) state.SkipWithError("program failed");
    destroyArrayObject(load<corekit::FarPtr>(a.data(8, 4)));  // DIM makes a new one next time
    std::memset(a.data(8, 4), 0, 4);
    elements += 31999;
  }
  state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsRate);
}
BENCHMARK(BenchSieveShape)->Unit(benchmark::kMillisecond);

// The division of the matrix-norm bench program, in the threaded loop:
//   FOR I& = 1 TO n: S# = S# + 1 / (I& * (I& + 1) / 2 + 1): NEXT
void BenchDivisionShape(benchmark::State& state) {
  const double n = double(state.range(0));
  Assembler a;
  uint16_t limit = a.constDouble(n), one = a.constDouble(1.0), two = a.constDouble(2.0);
  a.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
  a.emit(OP_LDIMM, AM_IMM, 1);
  a.emit(OP_ST + DT_LONG, AM_DATA, 0);
  uint16_t top = a.emit(OP_LD + DT_LONG, AM_DATA, 0, 0, MARK_FLAG);
  a.emit(OP_GT + DT_DOUBLE, AM_CONST, limit);
  uint16_t exit = a.emit(OP_JT, AM_IMMCODE, 0);
  a.emit(OP_LINE, AM_IMM, 3, 0, STMT_FLAG);
  a.emit(OP_LD + DT_LONG, AM_DATA, 0);
  a.emit(OP_ADD + DT_LONG, AM_IMM, 1);
  a.emit(OP_MUL + DT_LONG, AM_DATA, 0);
  a.emit(OP_DIV + DT_DOUBLE, AM_CONST, two);
  a.emit(OP_ADD + DT_DOUBLE, AM_CONST, one);
  a.emit(OP_PUSH + DT_DOUBLE, AM_ACC);
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, one);
  a.emit(OP_PUSH + DT_DOUBLE, AM_ACC);
  a.emit(OP_LD + DT_DOUBLE, AM_STACK, 8);
  a.emit(OP_DIV + DT_DOUBLE, AM_ACCPOP);
  a.emit(OP_DROP, AM_IMM, 8);
  a.emit(OP_ADD + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_LINE, AM_IMM, 4, 0, STMT_FLAG);
  a.emit(OP_LD + DT_LONG, AM_DATA, 0);
  a.emit(OP_ADD + DT_LONG, AM_IMM, 1);
  a.emit(OP_ST + DT_LONG, AM_DATA, 0);
  a.emit(OP_JMP, AM_IMMCODE, top);
  a.patchA(exit, a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG | MARK_FLAG));
  QuietLink link;
  a.build().hostLink = &link;
  int64_t steps = 0;
  for (auto _ : state) {
    std::memset(a.data(0, 16), 0, 16);
    VM vm(nullptr, &a.build());
    if (vm.RUN() != 0) state.SkipWithError("program failed");
    steps += int64_t(n) * 22 + 4;
  }
  state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BenchDivisionShape)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

// Statements of the shape X = Y + Z and X = Y - Z, which the threaded loop
// runs fused, on INTEGER, LONG and DOUBLE variables with immediate, variable
// and constant right operands:
//   DO: A% = A% + 1: B& = B& - A%: C# = C# + 0.5: D& = D& + A%: LOOP WHILE A% < n
void FusedStatementLoop(benchmark::State& state) {
  const int16_t n = int16_t(state.range(0));
  Assembler a;
  const uint16_t half = a.constDouble(0.5);
  const uint16_t top = a.emit(OP_LD + DT_INTEGER, AM_DATA, 0, 0, STMT_FLAG | MARK_FLAG);
  a.emit(OP_ADD + DT_INTEGER, AM_IMM, 1);
  a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_LD + DT_LONG, AM_DATA, 2, 0, STMT_FLAG);
  a.emit(OP_SUB + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_ST + DT_LONG, AM_DATA, 2);
  a.emit(OP_LD + DT_DOUBLE, AM_DATA, 8, 0, STMT_FLAG);
  a.emit(OP_ADD + DT_DOUBLE, AM_CONST, half);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_LD + DT_LONG, AM_DATA, 16, 0, STMT_FLAG);
  a.emit(OP_ADD + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_ST + DT_LONG, AM_DATA, 16);
  a.emit(OP_LD + DT_INTEGER, AM_DATA, 0, 0, STMT_FLAG);
  a.emit(OP_LT + DT_INTEGER, AM_IMM, uint16_t(n));
  a.emit(OP_JT, AM_IMMCODE, top);
  a.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
  a.build();
  int64_t statements = 0;
  for (auto _ : state) {
    a.setInt(0, 0);
    std::memset(a.data(2, 22), 0, 22);
    VM vm(nullptr, &a.build());
    if (vm.RUN() != 0) state.SkipWithError("program failed");
    statements += int64_t(n) * 5;
  }
  state.counters["statements/s"] =
      benchmark::Counter(double(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(FusedStatementLoop)->Arg(30'000)->Unit(benchmark::kMillisecond);
