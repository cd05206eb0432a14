// Module files of compiled programs: written and read back, and compiled
// again from the token stream a file holds.
#include <gtest/gtest.h>

#include "compiler/modulefile/module_file.h"
#include "compiler/symbols/symbol.h"
#include "tests/modulefile/module_file_fixture.h"
#include "tests/support/compile_harness.h"
#include "tests/support/image_builder.h"

using namespace mirel;
using namespace mirel::test;

namespace {

const char* const PROGRAM =
    "DECLARE FUNCTION Twice(X)\n"
    "DECLARE SUB Show(A$)\n"
    "T = 0\n"
    "FOR I = 1 TO 3\n"
    "  T = T + I * 1.5\n"
    "NEXT\n"
    "S$ = \"zwei \" + \"Worte\"\n"
    "SELECT CASE T\n"
    "CASE IS > 5: PRINT T; S$; LEN(S$)\n"
    "CASE ELSE: PRINT \"klein\"\n"
    "END SELECT\n"
    "PRINT Twice(T); : Show S$\n"
    "FUNCTION Twice(X)\n"
    "  Twice = X * 2\n"
    "END FUNCTION\n"
    "SUB Show(A$)\n"
    "  PRINT A$\n"
    "END SUB\n";

}  // namespace

TEST_F(ModuleFileTest, WriteAndReadGiveTheImageBack) {
  CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile(PROGRAM, "prog.bas");
  ASSERT_NE(image, nullptr) << ::testing::PrintToString(harness.diagnostics());
  std::string file = path("prog.mrm");
  ASSERT_EQ(SaveModuleFile(*image, file.c_str()), 0);

  int16_t error = -1;
  ImagePtr read(LoadModuleFile(file.c_str(), error));
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::memcmp(&read->header, &image->header, sizeof(ImageHeader)), 0);
  EXPECT_EQ(moduleBytes(read.get()), moduleBytes(image));
  EXPECT_EQ(tokenBytes(read.get()), tokenBytes(image));
  EXPECT_STREQ(read->sourceName, image->sourceName);

  // Before the module block, the token stream and the source name are not
  // stored as they are.
  Bytes bytes = readFile(file);
  std::string text(bytes.begin(), bytes.begin() + image->header.moduleOffset);
  EXPECT_EQ(text.find("PROG.BAS"), std::string::npos);
  EXPECT_EQ(text.find("Worte"), std::string::npos);
}

// The token stream keeps no line numbers (blank and comment lines leave no
// trace in it), so the image is the same when compiled without line-number
// instructions; with them, a recompiled program has none. Symbol serials
// count on through a process, so the recompile starts where a fresh process
// (mirel compile) starts.
TEST_F(ModuleFileTest, RecompilingTheTokenStreamOfAFileGivesTheSameModule) {
  CompileHarness harness;
  harness.options().lineNumbers = 0;
  harness.options().warningLevel = 0;
  uint16_t firstSerial = Memory().serialCounter;
  PROGRAMIMAGE* image = harness.compile(PROGRAM, "prog.bas");
  ASSERT_NE(image, nullptr);
  std::string file = path("prog.mrm");
  ASSERT_EQ(SaveModuleFile(*image, file.c_str()), 0);
  int16_t error = 0;
  PROGRAMIMAGE* read = LoadModuleFile(file.c_str(), error);
  ASSERT_NE(read, nullptr);
  Memory().serialCounter = firstSerial;
  ASSERT_EQ(harness.recompile(read), read);  // the harness owns it from here
  EXPECT_TRUE(harness.diagnostics().empty()) << ::testing::PrintToString(harness.diagnostics());
  EXPECT_EQ(moduleBytes(read), moduleBytes(image));
  // Written again, the file is the same byte for byte.
  std::string again = path("again.mrm");
  ASSERT_EQ(SaveModuleFile(*read, again.c_str()), 0);
  EXPECT_EQ(readFile(again), readFile(file));
}

// Compiling the same source twice in one process gives the same module but
// for the symbols' serials, which count on through the process: started
// from the same serial, the second compile's module and file are the first's
// byte for byte, so no other state of one job leaks into the next.
TEST_F(ModuleFileTest, CompilingTheSameSourceTwiceDiffersOnlyInTheSerials) {
  const char* const source =
      "DECLARE FUNCTION Twice(V)\n"
      "TYPE Point\n"
      "  X AS INTEGER\n"
      "  Y AS DOUBLE\n"
      "END TYPE\n"
      "CLASS Counter\n"
      "  PUBLIC\n"
      "  N AS LONG\n"
      "  SUB Bump\n"
      "END CLASS\n"
      "SUB Counter.Bump\n"
      "  N = N + 1\n"
      "END SUB\n"
      "DIM P AS Point, C AS Counter, A(3) AS STRING\n"
      "CONST Limit = 3\n"
      "DATA 1, \"eins\"\n"
      "READ K, W$\n"
      "FOR I = 1 TO Limit: A(I) = STR$(I) + W$: C.Bump: NEXT\n"
      "P.X = K: P.Y = Twice(1.5)\n"
      "SETBOLD SET_ON\n"
      "PRINT A(2); P.X; P.Y; C.N; LEN(W$)\n"
      "FUNCTION Twice(V)\n"
      "  STATIC Calls\n"
      "  Calls = Calls + 1\n"
      "  Twice = V * 2\n"
      "END FUNCTION\n";
  CompileHarness harness;
  harness.options().warningLevel = 0;
  uint16_t firstSerial = Memory().serialCounter;
  PROGRAMIMAGE* first = harness.compile(source, "twice.bas");
  ASSERT_NE(first, nullptr) << ::testing::PrintToString(harness.diagnostics());
  Memory().serialCounter = firstSerial;
  PROGRAMIMAGE* second = harness.compile(source, "twice.bas");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(moduleBytes(second), moduleBytes(first));
  std::string one = path("one.mrm"), two = path("two.mrm");
  ASSERT_EQ(SaveModuleFile(*first, one.c_str()), 0);
  ASSERT_EQ(SaveModuleFile(*second, two.c_str()), 0);
  EXPECT_EQ(readFile(two), readFile(one));
}
