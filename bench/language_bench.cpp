// Programs compiled from BASIC source: a recursive FUNCTION in the shape of
// the fib bench program (fib(25), 242785 calls, the argument a LONG
// temporary passed by reference) and a sieve of Eratosthenes over the
// numbers below 1,000,000 in a LONG array (64 segments of 15625 elements: an
// array holds at most 65000 bytes), 100,000 lines printed to a file and read
// back (channel buffers), a loop of SQR (the math-error checks) and numbers
// turned into text with STR$ (whole and fractional), and the shapes of the
// word-count, sort and string-building programs of bench/programs.
// Compiling happens once;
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

// The shapes of bench/programs: words split with INSTR and MID$, hashed by
// their characters (ASC of MID$ of 1) and counted in a table of strings;
// a LONG array sorted by quicksort and insertion sort; keys built by
// concatenation, compared with the last one and a pivot, cut with LEFT$ and
// RIGHT$ and appended to a line.
const char* const kWordCount =
    "V$ = \"the of and to in is was that for it with as his on be at by had not are \"\n"
    "V$ = V$ + \"but from or have an they which one you were her all she there would what so up "
    "out if \"\n"
    "DIM W$(40)\n"
    "P% = 1\n"
    "FOR I% = 1 TO 40\n"
    "  Q% = INSTR(P%, V$, \" \")\n"
    "  W$(I%) = MID$(V$, P%, Q% - P%)\n"
    "  P% = Q% + 1\n"
    "NEXT\n"
    "T$ = \"\"\n"
    "S& = 7\n"
    "DO WHILE LEN(T$) < 6000\n"
    "  S& = (S& * 75 + 74) MOD 65537\n"
    "  T$ = T$ + W$(1 + S& MOD 40) + \" \"\n"
    "LOOP\n"
    "DIM A$(1020), C&(1020)\n"
    "N& = 0\n"
    "FOR R% = 1 TO 10\n"
    "  P% = 1\n"
    "  DO WHILE P% < LEN(T$)\n"
    "    Q% = INSTR(P%, T$, \" \")\n"
    "    X$ = MID$(T$, P%, Q% - P%)\n"
    "    P% = Q% + 1\n"
    "    H& = 0\n"
    "    FOR K% = 1 TO LEN(X$)\n"
    "      H& = (H& * 31 + ASC(MID$(X$, K%, 1))) MOD 1021\n"
    "    NEXT\n"
    "    DO WHILE A$(H&) <> \"\" AND A$(H&) <> X$\n"
    "      H& = (H& + 1) MOD 1021\n"
    "    LOOP\n"
    "    IF A$(H&) = \"\" THEN A$(H&) = X$\n"
    "    C&(H&) = C&(H&) + 1\n"
    "    N& = N& + 1\n"
    "  LOOP\n"
    "NEXT\n"
    "D% = 0\n"
    "Z& = 0\n"
    "FOR H& = 0 TO 1020\n"
    "  IF A$(H&) <> \"\" THEN D% = D% + 1: Z& = (Z& * 7 + C&(H&)) MOD 1000003\n"
    "NEXT\n"
    "IF D% <> 40 OR N& <> 15160 THEN Bad = 1 / Zero\n";

const char* const kLongSort =
    "N% = 16000\nDIM A&(N%), LO%(64), HI%(64)\nS& = 12345\n"
    "FOR I% = 1 TO N%: S& = (S& * 75 + 74) MOD 65537: A&(I%) = S&: NEXT\n"
    "T% = 1: LO%(1) = 1: HI%(1) = N%\n"
    "DO WHILE T% > 0\n"
    "  L% = LO%(T%): H% = HI%(T%): T% = T% - 1\n"
    "  IF H% - L% < 16 THEN\n"
    "    FOR I% = L% + 1 TO H%\n      V& = A&(I%): J% = I% - 1\n"
    "      DO WHILE J% >= L%\n        IF A&(J%) <= V& THEN EXIT DO\n"
    "        A&(J% + 1) = A&(J%): J% = J% - 1\n      LOOP\n"
    "      A&(J% + 1) = V&\n    NEXT\n"
    "  ELSE\n"
    "    P& = A&((L% + H%) \\ 2): I% = L%: J% = H%\n"
    "    DO WHILE I% <= J%\n"
    "      DO WHILE A&(I%) < P&: I% = I% + 1: LOOP\n"
    "      DO WHILE A&(J%) > P&: J% = J% - 1: LOOP\n"
    "      IF I% <= J% THEN V& = A&(I%): A&(I%) = A&(J%): A&(J%) = V&: I% = I% + 1: J% = J% - 1\n"
    "    LOOP\n"
    "    IF L% < J% THEN T% = T% + 1: LO%(T%) = L%: HI%(T%) = J%\n"
    "    IF I% < H% THEN T% = T% + 1: LO%(T%) = I%: HI%(T%) = H%\n"
    "  END IF\n"
    "LOOP\n"
    "FOR I% = 2 TO N%: IF A&(I% - 1) > A&(I%) THEN Bad = 1 / Zero\n"
    "NEXT\n";

const char* const kStringKeys =
    "P$ = \"k500\": B$ = \"\": L$ = \"\": E& = 0: LT& = 0: F& = 0: S& = 1\n"
    "FOR I& = 1 TO 50000\n"
    "  S& = (S& * 75 + 74) MOD 65537\n"
    "  K$ = \"k\" + RIGHT$(STR$(1000 + S& MOD 1000), 3)\n"
    "  IF K$ = B$ THEN E& = E& + 1\n"
    "  IF K$ < P$ THEN LT& = LT& + 1\n"
    "  IF LEFT$(K$, 2) = \"k1\" THEN F& = F& + 1\n"
    "  L$ = L$ + RIGHT$(K$, 2) + \",\"\n"
    "  IF LEN(L$) > 2000 THEN L$ = \"\"\n"
    "  B$ = K$\n"
    "NEXT\n"
    "IF LT& < 20000 OR F& < 2000 THEN Bad = 1 / Zero\n";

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
void WordCount(benchmark::State& state) { RunProgram(state, kWordCount); }
void LongSort(benchmark::State& state) { RunProgram(state, kLongSort); }
void StringKeys(benchmark::State& state) { RunProgram(state, kStringKeys); }

}  // namespace

BENCHMARK(RecursiveFib)->Unit(benchmark::kMillisecond);
BENCHMARK(ArraySieve)->Unit(benchmark::kMillisecond);
BENCHMARK(FileLines)->Unit(benchmark::kMillisecond);
BENCHMARK(SquareRoots)->Unit(benchmark::kMillisecond);
BENCHMARK(NumberText)->Unit(benchmark::kMillisecond);
BENCHMARK(WordCount)->Unit(benchmark::kMillisecond);
BENCHMARK(LongSort)->Unit(benchmark::kMillisecond);
BENCHMARK(StringKeys)->Unit(benchmark::kMillisecond);
