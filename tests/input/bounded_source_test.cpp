// A source file is read only up to its limit, line by line with a bounded
// buffer: a file without end, a huge file or a file of one endless line
// cannot make the compiler grow without bound.
#include <gtest/gtest.h>

#include <string>

#include "compiler/input/source_file.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

TEST(BoundedSource, AnIncludeOfAnEndlessDeviceStopsAtTheLimitWith1052) {
  CompileHarness harness;
  harness.options().warningLevel = 1;
  EXPECT_EQ(harness.compile("' $INCLUDE: '/dev/zero'\nX = 1\n"), nullptr);
  ASSERT_FALSE(harness.diagnostics().empty());
  EXPECT_EQ(harness.codes().back(), ERR_PROGRAM_TOO_BIG);
}

TEST(BoundedSource, AMainFileOverTheLimitGives1052AndAFileAtTheLimitCompiles) {
  TempFolder folder;
  // Comment lines with CR LF: 7 bytes each.
  std::string atLimit;
  while (atLimit.size() + 7 <= SOURCE_FILE_LIMIT) atLimit += "' abc\r\n";
  atLimit.resize(SOURCE_FILE_LIMIT, ' ');
  CompileHarness harness;
  harness.options().warningLevel = 1;
  EXPECT_NE(harness.compileFile(folder.write("at.bas", atLimit).c_str()), nullptr);
  EXPECT_EQ(harness.diagnostics(), std::vector<Diagnostic>{});
  harness.clear();
  EXPECT_EQ(harness.compileFile(folder.write("over.bas", atLimit + "\nY = 2\n").c_str()), nullptr);
  EXPECT_EQ(harness.codes(), std::vector<int16_t>{1052});
}

TEST(BoundedSource, AnEndlessLineIsCutWith2000AndTheNextLineIsRead) {
  TempFolder folder;
  std::string source = "X = 1" + std::string(20000, ' ') + "\nY = 1.2.3\n";
  CompileHarness harness;
  harness.options().warningLevel = 1;
  EXPECT_EQ(harness.compileFile(folder.write("long.bas", source).c_str()), nullptr);
  EXPECT_EQ(harness.diagnostics(), (std::vector<Diagnostic>{{2000, "", 1, 1}, {1032, ".", 2, 5}}));
}

}  // namespace
}  // namespace mirel::test
