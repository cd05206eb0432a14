// The compile job: options, source choice, listing, diagnostics delivery,
// results, and the binding to the run time.
#include "compiler/driver/compile_job.h"

#include <gtest/gtest.h>

#include <string>

#include "common/datatype.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/driver/job_files.h"
#include "compiler/driver/runtime_binding.h"
#include "compiler/statements/declare_item.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"
#include "platform/application.h"
#include "platform/window.h"
#include "tests/support/compile_harness.h"
#include "tests/support/param_names.h"

namespace mirel::test {
namespace {

// Drives the compile job through a harness, and in places through a job record set up by hand. The
// harness tests compile short sources and compare the diagnostics (code, argument, line, column),
// the returned image and its token stream. The delivery tests enter a JobScope first, because
// DeliverDiagnostic works on the job that Job() returns. The DEFtype table and OPTION BASE live
// longer than a job, so the tests that change them put them back before they end. Warning level 1
// recurs because it holds back the 2002 that a new variable would add.
struct StackCase {
  uint16_t option;
  uint16_t recorded;
};

void PrintTo(const StackCase& c, std::ostream* out) { PrintCase<&StackCase::option>(c, out); }

class StackSizeTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackSizeTest, IsDefaultedAndRoundedTo256) {
  CompileHarness harness;
  harness.options().stackSize = GetParam().option;
  PROGRAMIMAGE* image = harness.compile("X = 1\n");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->module->stackSize(), GetParam().recorded);
  // The token stream keeps it in units of 256.
  EXPECT_EQ(tokenStream(image)[5], GetParam().recorded >> 8);
}

// 0 asks for the default. 257 goes up to 2 * 256 = 512. 65281 would go up to 65536, which a
// uint16_t cannot hold, so the largest multiple that fits is expected: 255 * 256 = 65280. Shifted
// right by 8 that is 255, which still fits the single byte in the token stream.
INSTANTIATE_TEST_SUITE_P(Options, StackSizeTest,
                         ::testing::Values(StackCase{0, 16384}, StackCase{1, 256},
                                           StackCase{256, 256}, StackCase{257, 512},
                                           // Rounding must not wrap to 0.
                                           StackCase{65280, 65280}, StackCase{65281, 65280},
                                           StackCase{65535, 65280}),
                         ByField<&StackCase::option>());

TEST(CompileJob, NoSourceNameIsRefused) {
  CompileHarness harness;
  harness.options().sourceName = nullptr;
  EXPECT_EQ(harness.recompile(nullptr), nullptr);
  EXPECT_EQ(harness.diagnostics(), (std::vector<Diagnostic>{{1054, "", 0, 0}}));
}

TEST(CompileJob, MissingSourceFileIsReportedWithTheFirstToken) {
  TempFolder folder;
  std::string name = folder.file("absent.bas");
  CompileHarness harness;
  EXPECT_EQ(harness.compileFile(name.c_str()), nullptr);
  // This has to be an ASSERT: the check below indexes the first diagnostic, which must exist.
  ASSERT_EQ(harness.codes(), (std::vector<int16_t>{53}));
  // The name as the job records it.
  std::string upper = name;
  UpperCaseName(upper.data());
  // The argument of a diagnostic is expected to hold at most 40 characters, so a longer temporary
  // path is compared by its first 40 only.
  EXPECT_EQ(harness.diagnostics()[0].argument, upper.substr(0, 40));
}

TEST(CompileJob, SourceFileIsOpenedByTheNameAsGiven) {
  TempFolder folder;
  std::string name = folder.write("MixedCase.bas", "X = 1\n");
  // Both ways of reading must open the mixed-case name. On a case-sensitive file system, opening
  // the upper-cased name instead would find nothing and give 53.
  for (uint8_t readWhole : {0, 1}) {
    CompileHarness harness;
    harness.options().warningLevel = 1;
    harness.options().readWhole = readWhole;
    PROGRAMIMAGE* image = harness.compileFile(name.c_str());
    ASSERT_NE(image, nullptr) << int(readWhole);
    EXPECT_TRUE(harness.codes().empty());
    // Recorded under the upper-cased name.
    std::string upper = name;
    UpperCaseName(upper.data());
    EXPECT_STREQ(image->sourceName, upper.c_str());
  }
}

TEST(CompileJob, ReadWholeTakesAtMost65000Bytes) {
  TempFolder folder;
  std::string text = "X = 1\n";
  while (text.size() < 64000) text += "' " + std::string(200, '-') + "\n";
  // The loop adds lines of 203 bytes and stops between 64000 and 64202, so this always lengthens
  // the text. The padding is blank lines, which bring it to exactly 65000 bytes without changing
  // what it compiles to.
  text.resize(65000, '\n');
  std::string exact = folder.write("exact.bas", text);
  // One more newline makes 65001 bytes, so only the size can tell the two results apart.
  std::string over = folder.write("over.bas", text + "\n");

  CompileHarness harness;
  harness.options().warningLevel = 1;
  harness.options().readWhole = 1;
  EXPECT_NE(harness.compileFile(exact.c_str()), nullptr);
  EXPECT_TRUE(harness.codes().empty());
  EXPECT_EQ(harness.compileFile(over.c_str()), nullptr);
  EXPECT_EQ(harness.diagnostics(), (std::vector<Diagnostic>{{1052, "", 0, 0}}));
}

TEST(CompileJob, ReadWholeOfMissingFileGives53) {
  TempFolder folder;
  CompileHarness harness;
  harness.options().readWhole = 1;
  // Reading the file whole must report a missing file with the same 53 as reading it piece by
  // piece, and with nothing after it.
  EXPECT_EQ(harness.compileFile(folder.file("none.bas").c_str()), nullptr);
  EXPECT_EQ(harness.codes(), (std::vector<int16_t>{53}));
}

struct ListingCase {
  const char* source;
  const char* listing;
};

void PrintTo(const ListingCase& c, std::ostream* out) { PrintCase<&ListingCase::source>(c, out); }

class ListingNameTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingNameTest, CutsTheExtensionAndAddsLst) {
  char out[256];
  ASSERT_TRUE(ListingName(GetParam().source, out, sizeof out));
  EXPECT_STREQ(out, GetParam().listing);
}

// Only a dot in the last path component starts an extension: the one in DIR.X stays, after a
// backslash as well as after a slash. Only the last such dot counts, so a.b.c loses just .c and
// becomes A.B.LST.
INSTANTIATE_TEST_SUITE_P(
    Names, ListingNameTest,
    ::testing::Values(ListingCase{"C:\\DIR.X\\PROG", "C:\\DIR.X\\PROG.LST"},
                      ListingCase{"prog.bas", "PROG.LST"}, ListingCase{"a.b.c", "A.B.LST"},
                      // Directories stay as given, so the listing lands beside the source.
                      ListingCase{"/tmp/Dir.x/prog", "/tmp/Dir.x/PROG.LST"},
                      ListingCase{"src/test.bas", "src/TEST.LST"}),
    ByField<&ListingCase::source>());

TEST(CompileJob, ListingShowsHeaderAndNumberedLines) {
  TempFolder folder;
  std::string name = folder.write("prog.bas", "X = 1\n\n' note\n");
  CompileHarness harness;
  harness.options().listFlag = 1;
  ASSERT_NE(harness.compileFile(name.c_str()), nullptr);
  std::string upper = name;
  UpperCaseName(upper.data());
  // The listing is looked up as PROG.LST, since the base name is upper-cased while the folder
  // keeps its case. Numbers are padded to four columns, and the empty second line still gets its
  // number, colon and space.
  EXPECT_EQ(readFile(folder.file("PROG.LST")),
            "\n *** " + upper + " ***\n\n   1: X = 1\n   2: \n   3: ' note\n");
}

TEST(CompileJob, ListingThatCannotBeCreatedEndsTheJob) {
  CompileHarness harness;
  harness.options().listFlag = 1;
  // The source text comes from memory, so the folder that does not exist matters only for the
  // listing, whose name is made from the source name. The 53 is therefore the listing's, and no
  // image follows although the source is correct.
  EXPECT_EQ(harness.compile("X = 1\n", "/nonexistent-dir/prog.bas"), nullptr);
  EXPECT_EQ(harness.codes(), (std::vector<int16_t>{53}));
}

// Warning filter, error count and abortFlag of DeliverDiagnostic.
struct DeliveryCase {
  int16_t warningLevel;
  int16_t code;
  bool delivered;
};

std::string DeliveryName(const DeliveryCase& c) {
  return "Level" + std::to_string(c.warningLevel) + "Code" + std::to_string(c.code);
}
void PrintTo(const DeliveryCase& c, std::ostream* out) { *out << DeliveryName(c); }

class DeliveryTest : public ::testing::TestWithParam<DeliveryCase> {
 protected:
  // calls_ is static and keeps its value from one test to the next, so it has to be cleared here.
  void SetUp() override {
    Job().options.reportProc = &Count;
    calls_ = 0;
    Job().errorCount = 0;
  }
  // The callback receives no context pointer, so it must be a static function counting in a static
  // member. Its answer 1 lets the job go on, which is why abortFlag can be expected to stay 0.
  static uint8_t Count(const char*, int16_t, int16_t, int16_t) {
    ++calls_;
    return 1;
  }
  inline static int calls_ = 0;
  // The record must be declared before the scope that refers to it: members are built in this
  // order and destroyed in reverse, so the scope ends while the record still exists.
  CompileJob job_{};
  JobScope jobScope_{job_};
};

TEST_P(DeliveryTest, FiltersWarningsByLevel) {
  Job().options.warningLevel = GetParam().warningLevel;
  DeliverDiagnostic(GetParam().code, nullptr, 1, 1);
  EXPECT_EQ(calls_, GetParam().delivered ? 1 : 0);
  // Codes below 2000 are errors and count. Warnings leave the count alone whether or not the level
  // lets them through.
  EXPECT_EQ(Job().errorCount, GetParam().code < 2000 ? 1 : 0);
  EXPECT_EQ(Job().abortFlag, 0);
}

// Level 0 holds back the warnings but not error 1004. Level 1 lets 2000 and 2004 through and still
// holds back 2002, which needs level 2 or more.
INSTANTIATE_TEST_SUITE_P(
    Levels, DeliveryTest,
    ::testing::Values(DeliveryCase{0, 2004, false}, DeliveryCase{0, 2002, false},
                      DeliveryCase{0, 1004, true}, DeliveryCase{1, 2002, false},
                      DeliveryCase{1, 2004, true}, DeliveryCase{1, 2000, true},
                      DeliveryCase{2, 2002, true}, DeliveryCase{7, 2002, true}),
    [](const ::testing::TestParamInfo<DeliveryCase>& info) { return DeliveryName(info.param); });

TEST_F(DeliveryTest, OutOfMemoryAndOversizeAbort) {
  // The callback answers 1 here too, so the abort comes from the code itself. The flag is cleared
  // on each pass, or the first code would hide a failure of the second.
  for (int16_t code : {991, 1052}) {
    Job().abortFlag = 0;
    DeliverDiagnostic(code, nullptr, 0, 0);
    EXPECT_EQ(Job().abortFlag, 1) << code;
  }
  Job().abortFlag = 0;
  DeliverDiagnostic(1004, nullptr, 0, 0);
  EXPECT_EQ(Job().abortFlag, 0);
}

TEST(CompileJob, StopAnsweredForAWarningAbortsButBuildsTheImage) {
  CompileHarness harness;
  // The first diagnostic, the warning 2004, gets the stop answer. A warning does not raise the
  // error count, so the image is still built.
  harness.stopAt(1);
  EXPECT_NE(harness.compile("X! = 1\nY = 1.2.3\n"), nullptr);
  // The statement that got the answer is compiled to its end (the new
  // variable's 2002 still comes); the next one never starts, so its error
  // never came.
  EXPECT_EQ(harness.codes(), (std::vector<int16_t>{2004, 2002}));
}

TEST(CompileJob, ErrorsGiveNoImage) {
  CompileHarness harness;
  harness.options().warningLevel = 1;
  EXPECT_EQ(harness.compile("X = 1.2.3\n"), nullptr);
  EXPECT_EQ(harness.codes(), (std::vector<int16_t>{1032}));
}

TEST(CompileJob, StopOnFirstErrorEndsAfterTheStatementButUndefinedLabelsAreReported) {
  CompileHarness harness;
  harness.options().warningLevel = 1;  // the first answer is the error's
  harness.stopAt(1);
  EXPECT_EQ(harness.compile("GOTO 10 : GOTO Far : X = 1.2.3 : Y = 4.5.6\nZ = 7.8.9\n"), nullptr);
  // The column points at the start of the number: "GOTO 10 : GOTO Far : X = " takes 25 characters,
  // so 1.2.3 starts at 26. The labels come after the error although they stand before it, because
  // a label counts as undefined only once no later line can define it. Neither 4.5.6 nor 7.8.9
  // appears, as both follow the statement that was stopped.
  EXPECT_EQ(
      harness.diagnostics(),
      (std::vector<Diagnostic>{{1032, ".", 1, 26}, {1036, "10", 1, 6}, {1036, "FAR", 1, 16}}));
}

TEST(CompileJob, EveryUndefinedLabelIsReportedOnceAtItsFirstReference) {
  CompileHarness harness;
  harness.options().warningLevel = 1;
  EXPECT_EQ(harness.compile("GOTO 10\nGOSUB A1\nGOTO 10\nA2:\nGOTO A2\nGOTO B3 : X = 1.2.3\n"),
            nullptr);
  EXPECT_EQ(harness.diagnostics(),
            (std::vector<Diagnostic>{
                {1032, ".", 6, 15}, {1036, "10", 1, 6}, {1036, "A1", 2, 7}, {1036, "B3", 6, 6}}));
}

TEST(CompileJob, LabelsDefinedLaterAreResolved) {
  CompileHarness harness;
  // Covers both kinds of label used before their definition: the number 10, which stands before a
  // statement on its own line, and the name Done, which is defined by the last line.
  EXPECT_NE(harness.compile("GOTO 10\n10 GOTO Done\nDone:\n"), nullptr);
  EXPECT_TRUE(harness.codes().empty());
}

TEST(CompileJob, WaitPointerIsShownWhileCompiling) {
  panekit::APPLICATION application;
  panekit::WINDOW window;
  application.setMainWindow(&window);
  // These are static because the callback is a lambda without captures and can reach only static
  // variables.
  static panekit::WINDOW* seen = nullptr;
  static bool waiting = false;
  static panekit::PointerStyle style = panekit::POINTER_NORMAL;
  seen = &window;
  CompileOptions options{};
  options.sourceName = "t.bas";
  // The faulty number is there to make the compiler call back, the one moment at which the test
  // can look at the window while a compilation is running.
  options.sourceText = "X = 1.2.3\n";
  options.warningLevel = 1;
  options.reportProc = [](const char*, int16_t, int16_t, int16_t) -> uint8_t {
    waiting = seen->isWaiting();
    style = seen->pointerStyle();
    return 1;
  };
  EXPECT_EQ(COMPILER(&options, nullptr), nullptr);
  EXPECT_TRUE(waiting);
  EXPECT_EQ(style, panekit::POINTER_WAIT);
  // Both must be restored even though the compilation failed.
  EXPECT_FALSE(window.isWaiting());
  EXPECT_EQ(window.pointerStyle(), panekit::POINTER_NORMAL);
}

TEST(CompileJob, CallFromInsideTheCallbackIsRefused) {
  // The start value is a marker that is never dereferenced. Finding nullptr afterwards proves that
  // the callback ran and that the inner call was refused.
  static PROGRAMIMAGE* inner = reinterpret_cast<PROGRAMIMAGE*>(1);
  static CompileOptions options{};
  options.sourceName = "t.bas";
  options.sourceText = "X = 1.2.3\n";
  options.reportProc = [](const char*, int16_t, int16_t, int16_t) -> uint8_t {
    // The inner call uses the same faulty source, so if it were accepted it would call back in
    // turn and nest without end.
    inner = COMPILER(&options, nullptr);
    return 1;
  };
  EXPECT_EQ(COMPILER(&options, nullptr), nullptr);
  EXPECT_EQ(inner, nullptr);
}

TEST(CompileJob, RecompileOfImageWithoutTokenStreamGives907) {
  CompileHarness harness;
  harness.options().warningLevel = 1;
  PROGRAMIMAGE* image = harness.compile("X = 1\n");
  ASSERT_NE(image, nullptr);
  unsigned char* tokens = image->tokens;
  // The stream is taken away only for the one call and put back straight after it, so that the
  // image holds its own block again.
  image->tokens = nullptr;
  EXPECT_EQ(harness.recompile(image), nullptr);
  image->tokens = tokens;
  EXPECT_EQ(harness.diagnostics(), (std::vector<Diagnostic>{{907, "", 0, 0}}));
}

TEST(CompileJob, RecompileRunsUnderTheRecordedOptions) {
  CompileHarness harness;
  harness.options().warningLevel = 1;
  harness.options().lineNumbers = 0;
  harness.options().virtualDefault = 1;
  harness.options().stackSize = 1000;
  PROGRAMIMAGE* image = harness.compile("X = 1\n");
  ASSERT_NE(image, nullptr);
  // Each option now differs from the recorded one, so a recompile that read them from here would
  // show it in a diagnostic, the stack size or the token stream.
  harness.options().warningLevel = 2;
  harness.options().lineNumbers = 1;
  harness.options().virtualDefault = 0;
  harness.options().stackSize = 0;
  harness.options().listFlag = 1;  // a recompile writes no listing
  harness.options().sourceName = "/nonexistent-dir/x.bas";
  // Copied before the recompile, which returns the same image and would leave nothing to compare
  // with afterwards.
  std::vector<unsigned char> recorded = tokenStream(image);
  EXPECT_EQ(harness.recompile(image), image);
  // No 2002 for X (the recorded level 1 holds), no listing was tried (the
  // name would give 53), and the rebuilt image keeps the recorded options.
  EXPECT_TRUE(harness.codes().empty());
  EXPECT_EQ(image->module->stackSize(), 1024);
  EXPECT_EQ(tokenStream(image), recorded);
  ASSERT_GE(recorded.size(), 6u);
  // The last of these five bytes is the stack size in units of 256: 1000 was rounded up to 1024,
  // and 1024 / 256 = 4.
  EXPECT_EQ(std::vector<unsigned char>(recorded.begin() + 1, recorded.begin() + 6),
            (std::vector<unsigned char>{0, 1, 1, 0, 4}));
}

// The job record goes with its call, but the DEFtype table and the serial
// counter outlive it: a DEFtype in force stays for the next compilation, and
// serials keep counting.
TEST(CompileJob, DefTypesAndSerialsOutliveTheJob) {
  // Finds the first store instruction and returns its data type, which sits in the low three bits
  // of the opcode; masking them off leaves OP_ST for a store of any type. The result is -1 when
  // the code holds no store.
  auto storeType = [](const PROGRAMIMAGE* image) {
    const unsigned char* code = image->module->code();
    for (uint16_t at = 0; at + INSTRUCTION_SIZE <= image->module->codeSize();
         at += INSTRUCTION_SIZE) {
      Instruction in = decodeInstruction(code + at);
      if ((in.opcode & ~7) == OP_ST) return int(in.opcode & 7);
    }
    return -1;
  };
  CompileHarness harness;
  harness.options().warningLevel = 0;
  SymbolTable::SetDefType(DT_INTEGER, 'K');
  PROGRAMIMAGE* first = harness.compile("K = 1\n");
  uint16_t serialAfterFirst = Memory().serialCounter;
  PROGRAMIMAGE* second = harness.compile("K = 1\n");
  // Reset before the first ASSERT, because a failing ASSERT leaves the test at once and would pass
  // the DEFtype for K on to later tests.
  SymbolTable::ResetDefTypes();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(storeType(first), DT_INTEGER);
  EXPECT_EQ(storeType(second), DT_INTEGER);
  EXPECT_NE(Memory().serialCounter, serialAfterFirst);
}

// OPTION BASE outlives the job as the DEFtype table does: the next
// compilation's DIM takes its lower bound from it.
TEST(CompileJob, OptionBaseOutlivesTheJob) {
  // The lower bound DIM A(5) pushes: the second PUSHI of the statement.
  auto lowerBound = [](const PROGRAMIMAGE* image) {
    const unsigned char* code = image->module->code();
    int pushes = 0;
    for (uint16_t at = 0; at + INSTRUCTION_SIZE <= image->module->codeSize();
         at += INSTRUCTION_SIZE) {
      Instruction in = decodeInstruction(code + at);
      // The && counts only PUSHI instructions. The cast to int16_t gives a negative bound its sign
      // back, and -1 after the loop means fewer than two were found.
      if (in.opcode == OP_PUSHI && ++pushes == 2) return int(int16_t(in.operandA));
    }
    return -1;
  };
  CompileHarness harness;
  harness.options().warningLevel = 0;
  ASSERT_NE(harness.compile("OPTION BASE 1\n"), nullptr);
  PROGRAMIMAGE* second = harness.compile("DIM A(5)\n");
  // Sets the base back to 0, which shows that the change works in both directions and leaves later
  // tests with base 0.
  ASSERT_NE(harness.compile("OPTION BASE 0\n"), nullptr);
  PROGRAMIMAGE* third = harness.compile("DIM A(5)\n");
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(lowerBound(second), 1);
  EXPECT_EQ(lowerBound(third), 0);
}

// Everything else a compilation changes is its job's: a job made after
// COMPILER returned finds no built-in names in its own global scope (the
// lookup is installed per job), copies the names of its symbols, and starts
// with an empty declaration record.
TEST(CompileJob, TheNextJobSeesNothingOfTheLastOne) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  // The source touches each thing checked below: a shared array with bounds, built-in names, and a
  // procedure whose parameters go through declarations.
  ASSERT_NE(harness.compile("DIM SHARED ZZ(1 TO 5) AS INTEGER\n"
                            "PRINT LEFT$(\"AB\", 1); TRUE\n"
                            "SUB P (A AS INTEGER, B())\nEND SUB\n"),
            nullptr);
  CompileJob next{};
  // Makes the new record the current job, so that the symbol calls and CurrentDeclaration below
  // work on it.
  JobScope scope(next);
  SymbolTable* global = SymbolTable::Create(nullptr, 64);
  ASSERT_NE(global, nullptr);
  next.globalScope = next.currentScope = global;
  EXPECT_EQ(global->Find("LEFT", DT_VOID, SK_PROCEDURE), nullptr);
  EXPECT_EQ(global->Find("TRUE", DT_VOID, SK_CONSTANT), nullptr);
  static const char name[] = "X";
  Symbol* variable = Symbol::CreateVariable(global, name, DT_INTEGER);
  ASSERT_NE(variable, nullptr);
  // Compares addresses, not text: the symbol must hold its own copy, since a caller's buffer may
  // change or go away.
  EXPECT_NE(variable->name, name);
  EXPECT_EQ(CurrentDeclaration().name[0], 0);
  EXPECT_EQ(CurrentDeclaration().dimCount, 0);
  // The test created this table itself, so it deletes it, while the job's scope is still in force.
  delete global;
}

TEST(RuntimeBinding, StackSpaceComesFromTheRunTime) {
  // Sizes go up to the next even number: 5 becomes 6 and 8 stays. Up also holds below zero, so -3
  // becomes -2 and not -4.
  EXPECT_EQ(StackSpace(5), 6);
  EXPECT_EQ(StackSpace(8), 8);
  EXPECT_EQ(StackSpace(-3), -2);
}

TEST(RuntimeBindingDeathTest, MissingRunTimeEndsTheProcess) {
  // EXPECT_DEATH runs the call in a child process, so the test program itself goes on. The message
  // names the library without its folder.
  EXPECT_DEATH(BindRuntime("/nonexistent-dir/libmrrun.so"), "Cannot call module libmrrun.so");
}

}  // namespace
}  // namespace mirel::test
