// Programs compiled from BASIC source: a recursive FUNCTION in the shape of
// the fib bench program (fib(25), 242785 calls, the argument a LONG
// temporary passed by reference) and a sieve of Eratosthenes over the
// numbers below 1,000,000 in a LONG array (64 segments of 15625 elements: an
// array holds at most 65000 bytes), 100,000 lines printed to a file and read
// back (channel buffers), a loop of SQR (the math-error checks) and numbers
// turned into text with STR$ (whole and fractional). Compiling happens once;
// each iteration loads the program and runs it on a fresh machine.
#include <benchmark/benchmark.h>

#include <string>

#include "host/loader/builtin_resolver.h"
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

const char* const kFileLines =
    "OPEN \"O\", 1, \"/tmp/mirel_bench_lines.tmp\"\n"
    "FOR I& = 1 TO 100000: PRINT #1, I&; \"item\": NEXT\n"
    "CLOSE 1\n"
    "OPEN \"I\", 1, \"/tmp/mirel_bench_lines.tmp\"\n"
    "N& = 0\n"
    "DO WHILE NOT EOF(1): LINE INPUT #1, T$: N& = N& + 1: LOOP\n"
    "CLOSE 1\n"
    "KILL \"/tmp/mirel_bench_lines.tmp\"\n"
    "IF N& <> 100000 THEN Bad = 1 / Zero\n";

const char* const kSquareRoots =
    "S# = 0\n"
    "FOR I& = 1 TO 1000000: S# = S# + SQR(I&): NEXT\n"
    "IF S# < 6.6E+08 THEN Bad = 1 / Zero\n";

const char* const kNumberText =
    "L& = 0\n"
    "FOR I& = 1 TO 200000\n"
    "  L& = L& + LEN(STR$(I& * 37)) + LEN(STR$(I& / 8))\n"
    "NEXT\n"
    "IF L& < 2000000 THEN Bad = 1 / Zero\n";

void RunProgram(benchmark::State& state, const char* source) {
  test::CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile(source);
  if (image == nullptr) {
    state.SkipWithError("compilation failed");
    return;
  }
  PROGRAMIMAGE* list[] = {image};
  BuiltinResolver resolver;
  for (auto _ : state) {
    // A fresh load each time: a run leaves its variables (and arrays) behind.
    state.PauseTiming();
    LoadError error;
    LoadedProgram* program = loadProgram(list, 1, &resolver, nullptr, error);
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
void FileLines(benchmark::State& state) { RunProgram(state, kFileLines); }
void SquareRoots(benchmark::State& state) { RunProgram(state, kSquareRoots); }
void NumberText(benchmark::State& state) { RunProgram(state, kNumberText); }

}  // namespace

BENCHMARK(RecursiveFib)->Unit(benchmark::kMillisecond);
BENCHMARK(ArraySieve)->Unit(benchmark::kMillisecond);
BENCHMARK(FileLines)->Unit(benchmark::kMillisecond);
BENCHMARK(SquareRoots)->Unit(benchmark::kMillisecond);
BENCHMARK(NumberText)->Unit(benchmark::kMillisecond);
