// VM::RUN executes the usual shapes of compiled programs on the fast path:
// the threaded loop is entered and runs nearly every instruction itself, so
// a change that silently sends them all to the plain step fails here.
#include <gtest/gtest.h>

#include "host/loader/builtin_resolver.h"
#include "host/loader/loader.h"
#include "runtime/vm/fast_path.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

using namespace mirel;
using namespace mirel::test;

namespace {

struct Shape {
  const char* name;
  const char* source;
  unsigned plainPercent;  // at most this share of the instructions runs by the plain step
};

// The bench programs, smaller.
const Shape SHAPES[] = {
    {"loop", "S& = 0\nFOR I& = 1 TO 20000\n  S& = S& + (I& MOD 7)\nNEXT\n", 1},
    {"fib",
     "DECLARE FUNCTION Fib& (N&)\nR& = Fib&(15)\n"
     "FUNCTION Fib& (N&)\n"
     "  IF N& < 2 THEN Fib& = N& ELSE Fib& = Fib&(N& - 1) + Fib&(N& - 2)\n"
     "END FUNCTION\n",
     1},
    {"sieve",
     "N& = 2000\nDIM F%(N&)\nC& = 0\n"
     "FOR I& = 2 TO N&\n"
     "  IF F%(I&) = 0 THEN\n"
     "    C& = C& + 1\n    J& = I& + I&\n"
     "    DO WHILE J& <= N&\n      F%(J&) = 1\n      J& = J& + I&\n    LOOP\n"
     "  END IF\n"
     "NEXT\n",
     1},
    {"matrix norm",
     "DECLARE FUNCTION A# (I&, J&)\nDECLARE SUB MulAv (N&, X#(), Y#())\n"
     "N& = 40\nDIM U#(N& - 1), V#(N& - 1)\n"
     "FOR I& = 0 TO N& - 1: U#(I&) = 1: NEXT\n"
     "MulAv N&, U#(), V#()\n"
     "FUNCTION A# (I&, J&)\n"
     "  A# = 1 / ((I& + J&) * (I& + J& + 1) / 2 + I& + 1)\n"
     "END FUNCTION\n"
     "SUB MulAv (N&, X#(), Y#())\n"
     "  FOR I& = 0 TO N& - 1\n    S# = 0\n"
     "    FOR J& = 0 TO N& - 1\n      S# = S# + A#(I&, J&) * X#(J&)\n    NEXT\n"
     "    Y#(I&) = S#\n  NEXT\n"
     "END SUB\n",
     1},
    {"strings",
     "S$ = \"\"\nK& = 0\n"
     "FOR I& = 1 TO 3000\n"
     "  S$ = S$ + CHR$(65 + I& MOD 26)\n"
     "  IF LEN(S$) > 200 THEN S$ = MID$(S$, 100)\n"
     "  IF INSTR(S$, \"XYZ\") > 0 THEN K& = K& + 1\n"
     "NEXT\n",
     5},
    // The string temporaries of files.bas: released by FREESTR, passed by
    // PUSHSTRPTR; and NOT of the loop's condition.
    {"files",
     "S# = 0: I& = 0\n"
     "DO WHILE NOT (I& >= 3000)\n"
     "  I& = I& + 1\n"
     "  T$ = LTRIM$(STR$(I& * 7)) + \";item\"\n"
     "  S# = S# + VAL(LEFT$(T$, INSTR(T$, \";\") - 1))\n"
     "LOOP\n",
     1},
    // Words counted in a table of strings: single characters cut with MID$
    // and turned into numbers by ASC in the loop; the string comparisons
    // (an array element, a constant, another variable) by the plain step.
    {"word count",
     "T$ = \"to be or not to be that is \"\nDIM A$(31), C&(31)\n"
     "FOR R% = 1 TO 60\n  P% = 1\n"
     "  DO WHILE P% < LEN(T$)\n"
     "    Q% = INSTR(P%, T$, \" \")\n    X$ = MID$(T$, P%, Q% - P%)\n    P% = Q% + 1\n"
     "    H& = 0\n"
     "    FOR K% = 1 TO LEN(X$): H& = (H& * 3 + ASC(MID$(X$, K%, 1))) MOD 31: NEXT\n"
     "    DO WHILE A$(H&) <> \"\"\n      IF A$(H&) = X$ THEN EXIT DO\n"
     "      H& = (H& + 1) MOD 31\n    LOOP\n"
     "    IF A$(H&) = \"\" THEN A$(H&) = X$\n"
     "    C&(H&) = C&(H&) + 1\n  LOOP\n"
     "NEXT\n",
     6},
    // Keys built and compared with the one before, a constant and a
    // concatenation (the popped left operand): the comparisons by the plain
    // step, the rest in the loop.
    {"string compare",
     "B$ = \"\": E& = 0: L& = 0\n"
     "FOR I& = 1 TO 3000\n"
     "  K$ = \"k\" + RIGHT$(STR$(1000 + I& MOD 37), 3)\n"
     "  IF K$ = B$ THEN E& = E& + 1\n"
     "  IF K$ < \"k020\" THEN L& = L& + 1\n"
     "  IF B$ + \"x\" > K$ + \"x\" THEN L& = L& - 1\n"
     "  B$ = K$\n"
     "NEXT\n",
     7},
};

}  // namespace

TEST(FastPathUse, BenchShapesRunInTheThreadedLoop) {
  ASSERT_FALSE(vm::plainStepOnly()) << "MIREL_PLAIN_STEP is set";
  ASSERT_TRUE(vm::fastPathAvailable());
  for (const Shape& shape : SHAPES) {
    CompileHarness harness;
    harness.options().warningLevel = 0;
    PROGRAMIMAGE* image = harness.compile(shape.source);
    ASSERT_NE(image, nullptr) << shape.name;
    ASSERT_TRUE(harness.diagnostics().empty()) << shape.name << ": " << harness.diagnostics()[0];
    PROGRAMIMAGE* images[1] = {image};
    BuiltinResolver resolver;
    LoadError error{};
    LoadedProgram* program = loadProgram(images, 1, &resolver, nullptr, error);
    ASSERT_NE(program, nullptr) << shape.name;
    {
      VM machine(nullptr, loadedModuleData(program, 0));
      EXPECT_EQ(machine.RUN(), 0) << shape.name;
      const vm::FastPathCounts counts = vm::fastPathCounts(machine);
      EXPECT_GT(counts.runs, 0u) << shape.name;
      EXPECT_GT(counts.instructions, 10000u) << shape.name;
      EXPECT_LE(counts.plainSteps * 100, counts.instructions * shape.plainPercent)
          << shape.name << ": " << counts.plainSteps << " of " << counts.instructions
          << " by the plain step";
    }
    unloadProgram(program);
  }
}
