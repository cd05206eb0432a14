// A first line "#!..." (the interpreter line of an executable script) is
// read as an empty line: it raises nothing, however long or whatever it
// holds, and the lines after it keep their numbers. Only the first line
// of a source is one.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

TEST(ScriptLine, AFirstHashBangLineIsSkippedAndCountsAsLineOne) {
  const std::string longLine = "#!/usr/bin/env -S mirel --stack 4096 " + std::string(400, 'x');
  const struct {
    const char* name;
    std::string source;
    std::vector<Diagnostic> expected;
  } cases[] = {
      {"plain", "#!/usr/bin/env mirel\nX = 1.2.3\n", {{1032, ".", 2, 5}}},
      {"CR LF", "#!/usr/bin/env mirel\r\nX = 1\r\nY = 1.2.3\r\n", {{1032, ".", 3, 5}}},
      {"over-long", longLine + "\nX = 1\n", {}},
      {"no Windows-1252 character", "#!/usr/bin/env \xe4\xb8\xad\nX = 1\n", {}},
      {"only the line", "#!/usr/bin/env mirel", {}},
      {"not the first line", "X = 1\n#!/usr/bin/env mirel\n", {{73, "#", 2, 1}}},
  };
  for (const auto& c : cases) {
    for (bool file : {false, true}) {
      TempFolder folder;
      CompileHarness harness;
      harness.options().warningLevel = 1;
      if (file)
        harness.compileFile(folder.write("script.bas", c.source).c_str());
      else
        harness.compile(c.source.c_str());
      EXPECT_EQ(harness.diagnostics(), c.expected) << c.name << (file ? " (file)" : " (text)");
    }
  }
}

}  // namespace
}  // namespace mirel::test
