// Programs compiled from BASIC source: a recursive FUNCTION in the shape of
// the fib bench program (fib(25), 242785 calls, the argument a LONG
// temporary passed by reference) and a sieve of Eratosthenes over the
// numbers below 1,000,000 in a LONG array (64 segments of 15625 elements: an
// array holds at most 65000 bytes). Compiling happens once; each iteration loads the program and
// runs it on a fresh machine.
#include <benchmark/benchmark.h>

#include <string>

#include "host/loader/loader.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

using namespace mirel;

namespace {

const char* const kFib =
    "FUNCTION Fib& (N&)\n"
    "  IF N& < 2 THEN Fib& = N& ELSE Fib& = Fib&(N& - 1) + Fib&(N& - 2)\n"
    "END FUNCTION\n"
    "R& = Fib&(25)\n"
    "IF R& <> 75025 THEN Bad = 1 / Zero\n";

const char* const kSieve =
    "DIM Flags&(15624)\n"
    "Count& = 0: Seg& = 0\n"
    "WHILE Seg& < 1000000\n"
    "  FOR I& = 0 TO 15624: Flags&(I&) = 0: NEXT\n"
    "  P& = 2\n"
    "  WHILE P& * P& < Seg& + 15625\n"
    "    M& = ((Seg& + P& - 1) \\ P&) * P&\n"
    "    IF M& < P& * P& THEN M& = P& * P&\n"
    "    WHILE M& < Seg& + 15625\n"
    "      Flags&(M& - Seg&) = 1\n"
    "      M& = M& + P&\n"
    "    WEND\n"
    "    P& = P& + 1\n"
    "  WEND\n"
    "  FOR I& = 0 TO 15624\n"
    "    IF Flags&(I&) = 0 AND Seg& + I& >= 2 THEN Count& = Count& + 1\n"
    "  NEXT\n"
    "  Seg& = Seg& + 15625\n"
    "WEND\n"
    "IF Count& <> 78498 THEN Bad = 1 / Zero\n";

void RunProgram(benchmark::State& state, const char* source) {
  test::CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile(source);
  if (image == nullptr) {
    state.SkipWithError("compilation failed");
    return;
  }
  PROGRAMIMAGE* list[] = {image};
  for (auto _ : state) {
    // A fresh load each time: a run leaves its variables (and arrays) behind.
    state.PauseTiming();
    LoadError error;
    LoadedProgram* program = loadProgram(list, 1, nullptr, nullptr, error);
    state.ResumeTiming();
    if (program == nullptr) {
      state.SkipWithError("loading failed");
      break;
    }
    short result;
    {
      VM machine(nullptr, loadedModuleData(program, 0));
      result = machine.RUN();
    }
    unloadProgram(program);
    if (result != 0) {
      state.SkipWithError(("run failed: " + std::to_string(result)).c_str());
      break;
    }
  }
}

void RecursiveFib(benchmark::State& state) { RunProgram(state, kFib); }
void ArraySieve(benchmark::State& state) { RunProgram(state, kSieve); }

}  // namespace

BENCHMARK(RecursiveFib)->Unit(benchmark::kMillisecond);
BENCHMARK(ArraySieve)->Unit(benchmark::kMillisecond);
