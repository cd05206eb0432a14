// Sources read from files: INCLUDE metacommands, the include directory, line
// ends and character sets.
#include <gtest/gtest.h>

#include <string>

#include "compiler/driver/job_files.h"
#include "tests/scanner/scan_fixture.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

TEST(Include, ErrorsInsideCarryThePositionOfTheIncludeLine) {
  TempFolder folder;
  folder.write("inner.bas", "A = 1\nB = 1.2.3\n");
  std::string main = "X = 1\n  ' $INCLUDE: '" + folder.file("inner.bas") + "'\nY = 4.5.6\n";
  CompileHarness harness;
  harness.options().warningLevel = 1;
  EXPECT_EQ(harness.compile(main), nullptr);
  EXPECT_EQ(harness.diagnostics(), (std::vector<Diagnostic>{{1032, ".", 2, 3}, {1032, ".", 3, 5}}));
}

TEST(Include, MissingFileGives53AtTheEndOfThatLine) {
  TempFolder folder;
  std::string name = folder.file("missing.bas");
  std::string line = "REM $INCLUDE: '" + name + "'";
  CompileHarness harness;
  harness.options().warningLevel = 1;
  EXPECT_EQ(harness.compile("X = 1\n" + line + "\nY = 2\n"), nullptr);
  // The column is one past the last character of the line, and the argument keeps just the first
  // 40 characters of the name.
  EXPECT_EQ(harness.diagnostics(),
            (std::vector<Diagnostic>{{53, name.substr(0, 40), 2, int16_t(line.size() + 1)}}));
}

TEST(Include, IncludedTokensComeBeforeTheNextLine) {
  TempFolder folder;
  folder.write("a.bas", "A = 1\n' $INCLUDE: 'b.bas'\n");
  // Both names are relative, so the nested include needs the include directory as well. The
  // missing line end must not join B = 2 to C = 3: its statement still closes with 211.
  folder.write("b.bas", "B = 2");  // last line without line end
  CompileHarness harness;
  harness.options().includeDir = folder.path().c_str();
  PROGRAMIMAGE* image = harness.compile("' $INCLUDE: 'a.bas'\nC = 3\n");
  ASSERT_NE(image, nullptr) << harness.codes().size();
  std::vector<unsigned char> expected = {11, 1, 2, 0, 0, 64, 1};
  for (char name : {'A', 'B', 'C'}) {
    // One assignment as recorded: for B the digit is '1' + 1, giving 236, 1, 'B', 221, 4, 1, '2',
    // 211. The metacommand lines add no items of their own.
    std::vector<unsigned char> statement = {
        236, 1, uint8_t(name), 221, 4, 1, uint8_t('1' + (name - 'A')), 211};
    expected.insert(expected.end(), statement.begin(), statement.end());
  }
  EXPECT_EQ(tokenStream(image), expected);
}

TEST(Include, ListingShowsEachFileAndTheResumedOne) {
  TempFolder folder;
  std::string inner = folder.write("inner.bas", "A = 1\n");
  std::string main = folder.write("main.bas", "X = 1\n' $INCLUDE: '" + inner + "'\nY = 2\n");
  CompileHarness harness;
  harness.options().listFlag = 1;
  ASSERT_NE(harness.compileFile(main.c_str()), nullptr);
  // The headings show the main name in capitals but the included name as it was spelled, so a copy
  // is changed and `main` stays usable for compiling.
  std::string upper = main;
  UpperCaseName(upper.data());
  EXPECT_EQ(readFile(folder.file("MAIN.LST")),
            "\n *** " + upper + " ***\n\n   1: X = 1\n   2: ' $INCLUDE: '" + inner + "'\n\n *** " +
                inner + " ***\n\n   1: A = 1\n\n *** " + upper + " ***\n\n   3: Y = 2\n");
}

// On a file system that tells case apart, DEFS.BAS does not exist; only the lower-case spelling
// finds the file.
TEST(Include, NameIsTriedLowerCasedToo) {
  TempFolder folder;
  folder.write("defs.bas", "A = 1\n");
  CompileHarness harness;
  harness.options().warningLevel = 1;
  harness.options().includeDir = folder.path().c_str();
  EXPECT_NE(harness.compile("' $INCLUDE: 'DEFS.BAS'\n"), nullptr);
  EXPECT_TRUE(harness.codes().empty());
}

TEST(Include, MainSourceIsFoundInTheIncludeDirectory) {
  TempFolder folder;
  folder.write("prog.bas", "X = 1.2.3\n");
  CompileHarness harness;
  harness.options().warningLevel = 1;
  harness.options().includeDir = folder.path().c_str();
  EXPECT_EQ(harness.compileFile("prog.bas"), nullptr);
  // 1032 comes from the text of prog.bas, which proves that the file was found and read.
  EXPECT_EQ(harness.codes(), (std::vector<int16_t>{1032}));
}

TEST_F(ScanFixture, FileAndMemoryReadTheSameLines) {
  TempFolder folder;
  // Mixes CR LF, a bare LF, an empty line and a last line without an end, so each kind of line end
  // passes through both readers.
  std::string bytes = "A = 1\r\nB = \"x\f\"\nC\r\n\nD";
  std::string name = folder.write("ends.bas", bytes);
  std::vector<Scanned> fromMemory = ScanAll(bytes);
  std::vector<Scanned> fromFile = Drain(OpenFile(name.c_str()));
  EXPECT_EQ(fromFile, fromMemory);
  EXPECT_EQ(fromFile[6].text, "x ");  // the form feed became a blank
  EXPECT_TRUE(diagnostics_.empty());
}

// A line keeps 255 characters. X = " takes 5, which leaves 250 of the 300 letters and drops the
// closing quote, hence 1004 after 2000. The second line is 5 + 249 + 1 = 255 long and stays whole.
TEST_F(ScanFixture, OverLongFileLineIsCut) {
  TempFolder folder;
  std::string name = folder.write(
      "long.bas", "X = \"" + std::string(300, 'a') + "\"\nY = \"" + std::string(249, 'b') + "\"\n");
  std::vector<Scanned> tokens = Drain(OpenFile(name.c_str()));
  EXPECT_EQ(tokens[2].text, std::string(250, 'a'));
  EXPECT_EQ(tokens[6].text, std::string(249, 'b'));
  EXPECT_EQ(Codes(), (std::vector<int16_t>{2000, 1004}));
}

TEST_F(ScanFixture, Utf8SourceFileIsReadInWindows1252) {
  TempFolder folder;
  // "ä" has a Windows-1252 byte; the check mark has none.
  std::string name = folder.write("utf8.bas", "A$ = \"\xC3\xA4\"\nB$ = \"\xE2\x9C\x93\"\n");
  std::vector<Scanned> tokens = Drain(OpenFile(name.c_str()));
  EXPECT_EQ(tokens[2].text, "\xE4");
  EXPECT_EQ(tokens[6].text, "?");
  // The warning belongs to the line, not to the character: it stands at column 1 although the
  // string starts further right.
  EXPECT_EQ(diagnostics_, (std::vector<Diagnostic>{{2005, "", 2, 1}}));
}

// E4 followed by FC is no valid UTF-8 sequence, so the bytes must come through unchanged and
// without a 2005.
TEST_F(ScanFixture, Windows1252SourceFileIsTakenAsItIs) {
  TempFolder folder;
  std::string name = folder.write("cp.bas", "A$ = \"\xE4\xFC\"\n");
  std::vector<Scanned> tokens = Drain(OpenFile(name.c_str()));
  EXPECT_EQ(tokens[2].text, "\xE4\xFC");
  EXPECT_TRUE(diagnostics_.empty());
}

TEST(Include, ReadWholeConvertsUtf8Too) {
  TempFolder folder;
  std::string name = folder.write("w.bas", "A$ = \"\xC3\xA4\" + \"\xE2\x9C\x93\"\n");
  CompileHarness harness;
  harness.options().warningLevel = 1;
  harness.options().readWhole = 1;
  PROGRAMIMAGE* image = harness.compileFile(name.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(harness.codes(), (std::vector<int16_t>{2005}));
  std::vector<unsigned char> stream = tokenStream(image);
  // Skips the seven bytes of the options record, so that only the statement's items are compared.
  std::vector<unsigned char> items(stream.begin() + 7, stream.end());
  EXPECT_EQ(items,
            (std::vector<unsigned char>{10, 1, 'A', 221, 235, 1, 0xE4, 219, 235, 1, '?', 211}));
}

// The nesting has to end by itself, and with a single 53 for the whole chain rather than one for
// each level that was open.
TEST(Include, FileThatIncludesItselfEndsWith53) {
  TempFolder folder;
  std::string self = folder.file("self.bas");
  folder.write("self.bas", "X = 1\n' $INCLUDE: '" + self + "'\n");
  CompileHarness harness;
  harness.options().warningLevel = 1;
  EXPECT_EQ(harness.compileFile(self.c_str()), nullptr);
  EXPECT_EQ(harness.codes(), (std::vector<int16_t>{53}));
}

}  // namespace
}  // namespace mirel::test
