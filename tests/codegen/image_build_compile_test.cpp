// Images of small sources compiled through COMPILER: the PROGRAMIMAGE around
// the module block, the recorded token stream, recompiling in place, and the
// loader taking the result.
#include <gtest/gtest.h>

#include <string>

#include "common/module_view.h"
#include "host/loader/loader.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

// Compiles a small program with labels and jumps through the whole compiler and examines the
// finished image. The tests check the module block and its records, the recorded tokens and the
// source name, then hand the image to the loader. A last test compiles the same image again and
// expects a new module while tokens and name stay in place.
const char* const SOURCE = "START:\nGOSUB SUB1\nGOTO START\nSUB1:\nRETURN\n";

bool Loads(PROGRAMIMAGE* image) {
  LoadError error;
  // The loader takes an array of images; the address of the one pointer serves as an array of
  // length 1.
  LoadedProgram* program = loadProgram(&image, 1, nullptr, nullptr, error);
  EXPECT_EQ(error.code, ERR_NONE) << error.argument;
  // Also reached after a failed load, with a null program.
  unloadProgram(program);
  return program != nullptr;
}

// The kind letters of the descriptor records, in order.
std::string recordKinds(const MODULEVIEW& view) {
  std::string kinds;
  // Passing the record found last continues the search behind it, until null ends the loop.
  for (const unsigned char* r = view.findRecord(REC_ANY); r;
       r = view.findRecord(REC_ANY, REC_END, ANY_OWNER, r))
    kinds += char(recordKind(r));
  return kinds;
}

TEST(ImageBuildCompile, CompiledImageCarriesItsModuleTokensAndName) {
  CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile(SOURCE, "demo.bas");
  ASSERT_NE(image, nullptr) << ::testing::PrintToString(harness.diagnostics());
  const ImageHeader& h = image->header;
  EXPECT_EQ(std::string(h.magic, 4), "MRM0");
  ASSERT_NE(image->module, nullptr);
  const MODULEVIEW& view = *image->module;
  ASSERT_TRUE(view.checkStructure());
  EXPECT_EQ((view.flags() & MODULE_FLAGS_BASE), MODULE_FLAGS_BASE);
  // The header repeats the module's main-program flag, so the two must agree whichever way it is
  // set.
  EXPECT_EQ(h.imageAttr & IMAGE_ATTR_HAS_MAIN,
            (view.flags() & MODULE_HAS_MAIN) ? IMAGE_ATTR_HAS_MAIN : 0);
  EXPECT_EQ(h.procCount, 0);
  EXPECT_EQ(view.stackSize(), 16384);
  EXPECT_STREQ(image->sourceName, "DEMO.BAS");
  // Counts the characters of "DEMO.BAS" without the closing NUL.
  EXPECT_EQ(h.sourceNameSize, 8);
  EXPECT_STREQ(view.moduleName(), "DEMO.BAS");
  ASSERT_NE(image->tokens, nullptr);
  EXPECT_GT(h.tokensSize, 0);

  const unsigned char* code = view.codeRecord();
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(recordWord(code, REC_FIELD6), view.codeSize());
  EXPECT_STREQ(view.nameOf(recordSerial(code)), "CODE@");
  const unsigned char* data = view.dataRecord(0);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(view.nameOf(recordSerial(data)), "DATA@");
  // Module, data area, cleanup list and code area, in that order. The labels of the source add no
  // record.
  EXPECT_EQ(recordKinds(view), "Mdic");
  EXPECT_TRUE(Loads(image));
}

TEST(ImageBuildCompile, StackSizeOptionReachesTheBlock) {
  CompileHarness harness;
  harness.options().stackSize = 1000;
  PROGRAMIMAGE* image = harness.compile(SOURCE);
  ASSERT_NE(image, nullptr);
  // The requested 1000 bytes come out as 1024.
  EXPECT_EQ(image->module->stackSize(), 1024);
}

TEST(ImageBuildCompile, RecompileReplacesOnlyTheModule) {
  CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile(SOURCE, "demo.bas");
  ASSERT_NE(image, nullptr);
  // The addresses are kept, not copies, so the checks below also catch equal contents in new
  // storage.
  const unsigned char* tokens = image->tokens;
  const char* name = image->sourceName;
  std::string firstKinds = recordKinds(*image->module);
  MODULEVIEW* firstModule = image->module;

  // Recompiling works in place and returns the image it was given.
  ASSERT_EQ(harness.recompile(image), image) << ::testing::PrintToString(harness.diagnostics());
  EXPECT_NE(image->module, firstModule);
  EXPECT_EQ(image->tokens, tokens);
  EXPECT_EQ(image->sourceName, name);
  const MODULEVIEW& view = *image->module;
  ASSERT_TRUE(view.checkStructure());
  EXPECT_STREQ(view.moduleName(), "DEMO.BAS");
  EXPECT_EQ(recordKinds(view), firstKinds);
  EXPECT_TRUE(Loads(image));
}

// Library records: a LIBRARY module always has one; a library of DECLARE ...
// LIB only when a procedure that names it is called (an uncalled
// declaration leaves nothing in the image the loader could fail on).
TEST(ImageBuildCompile, LibraryRecordsOnlyForModulesAndCalledDeclarations) {
  struct Case {
    const char* source;
    const char* kinds;
  } cases[] = {
      {"DECLARE FUNCTION F& LIB \"libc.so.6\" (BYVAL N AS LONG)\nX = 1\n", "MdVic"},
      {"DECLARE SUB S LIB \"libc.so.6\" ()\nS\n", "MDdicX"},
      {"' $LIBRARY: 'tools'\nX = 1\n", "MDdVic"},
      {"' $LIBRARY: 'tools'\nDECLARE SUB S LIB \"libc.so.6\" ()\nX = 1\n", "MDdVic"},
      {"DECLARE SUB S LIB \"libc.so.6\" LINK 3 ()\nS\n", "MYdicX"},
      // A CLASS header's LIB names the library of its methods.
      {"CLASS Ext LIB \"libc.so.6\" CDECL\n  PUBLIC\n  SUB M\nEND CLASS\nDIM E AS Ext\nE.M\n",
       "MDCVdVicX"},
      {"CLASS Ext LIB \"libc.so.6\"\n  PUBLIC\n  SUB M\nEND CLASS\nX = 1\n", "MCVdVic"},
  };
  for (const Case& c : cases) {
    CompileHarness harness;
    PROGRAMIMAGE* image = harness.compile(c.source);
    ASSERT_NE(image, nullptr) << c.source << ::testing::PrintToString(harness.diagnostics());
    EXPECT_EQ(recordKinds(*image->module), c.kinds) << c.source;
  }
}

}  // namespace
}  // namespace mirel::test
