// String programs compiled from BASIC source. StringBuilding: 100,000
// rounds of MID$, concatenation, LEFT$ and INSTR on a short text.
// StringAccumulator: the shape of the bench program strings.bas, a text of
// one to two thousand bytes that grows by a character per round, is cut by
// MID$ and searched by INSTR. The counters give the rate of library calls
// and the C++ heap allocations made while the program runs (there must be
// none: strings live in far memory).
#include <benchmark/benchmark.h>

#include "host/loader/builtin_resolver.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"
#include "tests/runtime/heap_counter.h"
#include "tests/support/compile_harness.h"

using namespace mirel;
using namespace mirel::test;

namespace {

constexpr int ROUNDS = 100000;
constexpr int CALLS_PER_ROUND = 3;  // MID$, LEFT$, INSTR

const char* const PROGRAM = R"(S$ = "The quick brown fox jumps over the lazy dog and runs away"
T$ = ""
FOUND& = 0
FOR I& = 1 TO 100000
  W$ = MID$(S$, (I& MOD 50) + 1, 5)
  T$ = LEFT$(W$ + T$, 40)
  IF INSTR(T$, "fox") > 0 THEN FOUND& = FOUND& + 1
NEXT I&
)";

// Runs the compiled program once per iteration; `calls` library calls per
// round of `rounds`.
void runProgram(benchmark::State& state, const char* source, int64_t rounds, int calls) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  harness.options().lineNumbers = 0;
  PROGRAMIMAGE* image = harness.compile(source);
  if (image == nullptr) {
    state.SkipWithError("the program does not compile");
    return;
  }
  PROGRAMIMAGE* images[1] = {image};
  BuiltinResolver resolver;
  uint64_t heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoadError error{};
    LoadedProgram* program = loadProgram(images, 1, &resolver, nullptr, error);
    if (program == nullptr) {
      state.SkipWithError("the program does not load");
      break;
    }
    VM* vm = new VM(nullptr, loadedModuleData(program, 0));
    state.ResumeTiming();
    uint64_t before = heapAllocations();
    short code = vm->RUN();
    heap += heapAllocations() - before;
    state.PauseTiming();
    delete vm;
    unloadProgram(program);
    state.ResumeTiming();
    if (code != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  state.counters["calls/s"] = benchmark::Counter(
      double(state.iterations()) * double(rounds) * calls, benchmark::Counter::kIsRate);
  state.counters["heap allocs/run"] =
      benchmark::Counter(double(heap), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(int64_t(state.iterations()) * rounds);
}

void StringBuilding(benchmark::State& state) {
  runProgram(state, PROGRAM, ROUNDS, CALLS_PER_ROUND);
}
BENCHMARK(StringBuilding)->Unit(benchmark::kMillisecond);

// Appending to the accumulator, cutting with MID$ and searching with INSTR
// (LEN, INSTR, and MID$ every thousandth round), as strings.bas does.
const char* const ACCUMULATOR_PROGRAM = R"(S$ = ""
K& = 0
FOR I& = 1 TO 300000
  S$ = S$ + CHR$(65 + I& MOD 26)
  IF LEN(S$) > 2000 THEN S$ = MID$(S$, 1000)
  IF INSTR(S$, "XYZ") > 0 THEN K& = K& + 1
NEXT
IF LEN(S$) <> 1299 OR K& <> 299976 THEN ERROR 5
)";

void StringAccumulator(benchmark::State& state) {
  runProgram(state, ACCUMULATOR_PROGRAM, 300000, 2);
}
BENCHMARK(StringAccumulator)->Unit(benchmark::kMillisecond);

}  // namespace
