// The recorded token stream: its bytes, its replay, and damaged streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/input/stream_token_source.h"
#include "compiler/input/text_token_source.h"
#include "tests/scanner/scan_fixture.h"
#include "tests/support/compile_harness.h"
#include "tests/support/param_names.h"

namespace mirel::test {
namespace {

using Bytes = std::vector<unsigned char>;

// The options record of the harness's default options: line numbers 1,
// warning level 2, virtualDefault 0, layout 0, stack 16384 / 256, Windows-1252.
const Bytes OPTIONS = {11, 1, 2, 0, 0, 64, 1};

// Joins the parts in order, so that an expected stream can be written item by item.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// Builds an item that carries text: its code, one byte for the length, then the characters without
// a NUL. Text(4, "1.5") gives 4, 3, '1', '.', '5'. The length byte limits the text to 255
// characters.
Bytes Text(unsigned char first, const std::string& text) {
  Bytes item = {first, uint8_t(text.size())};
  item.insert(item.end(), text.begin(), text.end());
  return item;
}

// A source text and the exact stream that reading it must record; the name also labels the test.
struct RecordingCase {
  const char* name;
  const char* source;
  Bytes stream;
};

// GoogleTest finds this by the argument's type and uses it to show a case in its messages.
void PrintTo(const RecordingCase& c, std::ostream* out) { PrintCase<&RecordingCase::name>(c, out); }

// The recorder sees every token the source hands out, whatever the
// statement compilers make of them, so the tokens are drained as they come.
class RecordingTest : public ScanFixture, public ::testing::WithParamInterface<RecordingCase> {};

// The recording grows while tokens are handed out, so the source has to be drained before the
// bytes are compared.
TEST_P(RecordingTest, RecordsTheExactBytes) {
  TextTokenSource& source = Open(GetParam().source);
  Drain(source);
  EXPECT_EQ(Bytes(source.Recording(), source.Recording() + source.RecordingLength()),
            GetParam().stream)
      << GetParam().source;
  EXPECT_TRUE(diagnostics_.empty());
}

// Names are recorded in upper case without their suffix, which shows in the item's code instead:
// X% becomes 6 with "X", a plain n becomes 236 with "N". Numbers are written anew from their
// value, not copied: 1E20 becomes "1e+20", and 123456789012345678 needs 17 digits. Expressions are
// not folded, so 1/3 stays three items. The 10 that starts a line and the 10 after GOTO are both
// recorded as labels, and END IF takes a single code.
INSTANTIATE_TEST_SUITE_P(
    Sources, RecordingTest,
    ::testing::Values(
        RecordingCase{"Empty", "", Cat({OPTIONS, {211}})},
        // Blank lines and comments leave one end of line.
        RecordingCase{"BlankAndCommentLines", "\n\n' note\nREM more\n   \n", Cat({OPTIONS, {211}})},
        // CONST statements are left out up to their end.
        RecordingCase{"ConstLine", "CONST A = 5\nPRINT 1\n",
                      Cat({OPTIONS, {211, 167}, Text(4, "1"), {211}})},
        RecordingCase{"ConstUpToTheSeparator", "CONST A = 1 : B = 2\n",
                      Cat({OPTIONS, {210}, Text(236, "B"), {221}, Text(4, "2"), {211}})},
        RecordingCase{"SuffixedNamesAndString", "X% = 1.5: Y$ = \"a\"\n",
                      Cat({OPTIONS,
                           Text(6, "X"),
                           {221},
                           Text(4, "1.5"),
                           {210},
                           Text(10, "Y"),
                           {221},
                           Text(235, "a"),
                           {211}})},
        RecordingCase{
            "LongDoubleAndPlainNames", "l& = d# + n\n",
            Cat({OPTIONS, Text(7, "L"), {221}, Text(9, "D"), {219}, Text(236, "N"), {211}})},
        RecordingCase{"LabelsAndEndPair", "10 GOTO 10\nEND IF\n",
                      Cat({OPTIONS, Text(237, "10"), {154}, Text(237, "10"), {211, 200, 211}})},
        RecordingCase{"NumberTexts", "X = 1E20 + 0.1 + 123456789012345678 + 1/3\n",
                      Cat({OPTIONS,
                           Text(236, "X"),
                           {221},
                           Text(4, "1e+20"),
                           {219},
                           Text(4, "0.1"),
                           {219},
                           Text(4, "1.2345678901234568e+17"),
                           {219},
                           Text(4, "1"),
                           {216},
                           Text(4, "3"),
                           {211}})},
        RecordingCase{
            "LibraryMetacommand", "' $LIBRARY: 'tools'\nX = 1\n",
            Cat({OPTIONS, Text(5, "tools"), {211}, Text(236, "X"), {221}, Text(4, "1"), {211}})},
        // A LIBRARY metacommand on the last line ends the stream with its text.
        RecordingCase{"LibraryOnTheLastLine", "X = 1\n' $LIBRARY: 'lib'\n",
                      Cat({OPTIONS, Text(236, "X"), {221}, Text(4, "1"), {211}, Text(5, "lib")})}),
    ByName());

// The metacommand does not alter the record at the front. A second, complete options record
// follows it, in which virtualDefault has gone from 1 to 0.
TEST(Recording, NonvirtualMetacommandRecordsTheChangedOptions) {
  CompileHarness harness;
  harness.options().virtualDefault = 1;
  PROGRAMIMAGE* image = harness.compile("REM $NONVIRTUAL\nX = 1\n");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(
      tokenStream(image),
      Cat({{11, 1, 2, 1, 0, 64, 1}, OPTIONS, {211}, Text(236, "X"), {221}, Text(4, "1"), {211}}));
}

// The text is both the expected result and the source of the test's name.
struct NumberCase {
  double value;
  const char* text;
};

void PrintTo(const NumberCase& c, std::ostream* out) { PrintCase<&NumberCase::text>(c, out); }

class StreamNumberTest : public ::testing::TestWithParam<NumberCase> {};

// A number in the stream must read back as the same double. 1.0 / 3 with 15 digits is
// 0.333333333333333, which is another double, so it gets 17 digits; 0.5 keeps its short form.
TEST_P(StreamNumberTest, FormatsWith15DigitsUnlessThatLosesTheValue) {
  char text[40];
  FormatStreamNumber(GetParam().value, text, sizeof text);
  EXPECT_STREQ(text, GetParam().text);
}

// The values sit on both sides of the points where printf's %g with 15 digits changes to an
// exponent: 123456789012345 has 15 digits and stays plain, while 1e15 needs 16 and does not.
// Likewise 0.0001 stays plain and 1e-5 does not.
INSTANTIATE_TEST_SUITE_P(Values, StreamNumberTest,
                         ::testing::Values(NumberCase{5, "5"}, NumberCase{1500, "1500"},
                                           NumberCase{0.5, "0.5"}, NumberCase{-2.25, "-2.25"},
                                           NumberCase{1e15, "1e+15"},
                                           NumberCase{123456789012345, "123456789012345"},
                                           NumberCase{1e-5, "1e-05"}, NumberCase{0.0001, "0.0001"},
                                           NumberCase{1.0 / 3, "0.33333333333333331"},
                                           NumberCase{0.1 + 0.2, "0.30000000000000004"}),
                         ByField<&NumberCase::text>());

// Replaying what a TextTokenSource recorded gives the tokens it handed out.
TEST_F(ScanFixture, ReplayGivesTheRecordedTokens) {
  // The lines mix forms that could change on the way through the stream: a hexadecimal number, a
  // doubled quote, an empty string, END with and without a partner word, and labels as numbers and
  // as names.
  const char* source =
      "10 X% = &HFF + 1.5E3 * -2 : Y$ = \"q\"\"x\"\n"
      "IF A <> B THEN 10 ELSE 20\n"
      "LINE INPUT Z$: END IF: END SUB: END X\n"
      "Start: PRINT l&, d#, \"\"\n"
      "GOTO Start\n";
  TextTokenSource& text = Open(source);
  std::vector<Scanned> scanned = Drain(text);
  // The bytes are copied into a local vector that lives longer than the replay reading from it.
  Bytes recorded(text.Recording(), text.Recording() + text.RecordingLength());
  StreamTokenSource replay(recorded.data(), uint32_t(recorded.size()));
  std::vector<Scanned> replayed = Drain(replay);
  EXPECT_TRUE(Codes().empty());
  // This has to stop the test on a mismatch, because the loop below uses the same index for both
  // lists.
  ASSERT_EQ(replayed.size(), scanned.size());
  for (size_t i = 0; i < scanned.size(); ++i) {
    const Scanned& a = scanned[i];
    const Scanned& b = replayed[i];
    EXPECT_EQ(a.code, b.code) << i;
    // Type, text and value are compared for codes in this range; for the others the code alone has
    // to agree.
    if (a.code >= TK_NUMBER && a.code <= TK_LABEL) {
      EXPECT_EQ(a.type, b.type) << i;
      EXPECT_EQ(a.text, b.text) << i;
      EXPECT_EQ(a.value, b.value) << i;
    }
  }
}

// A name handed back with its record after a peek is read again with its
// own text and type, then the peeked token with its own; the same from a
// text and from a replayed stream.
void ExpectNameReadAgainAfterPeek(TokenSource& source) {
  // Expects the source to stand at the start of the line ON Count% NextOne$ and reads it to its
  // end.
  ASSERT_EQ(source.NextToken(false), TK_ON);
  ASSERT_EQ(source.NextToken(false), TK_NAME);
  // A token refers to its text by pointer, and the peek reads another name in between. The held
  // token is therefore pointed at a copy that lives until the function returns.
  std::string name = source.TokenText();
  Token held = source.CurrentToken();
  held.text = name.c_str();
  ASSERT_EQ(source.PeekToken(false), TK_NAME);
  // Two tokens now wait in the source. The one pushed back must come first and the peeked one
  // after it, or the names would swap places.
  source.PushToken(held);
  EXPECT_EQ(source.NextToken(false), TK_NAME);
  EXPECT_STREQ(source.TokenText(), "COUNT");
  EXPECT_EQ(source.TokenType(), TT_INTEGER);
  EXPECT_EQ(source.NextToken(false), TK_NAME);
  EXPECT_STREQ(source.TokenText(), "NEXTONE");
  EXPECT_EQ(source.TokenType(), TT_STRING_NAME);
  EXPECT_EQ(source.NextToken(false), TK_END_OF_LINE);
}

// The recording is made while a name is handed back and read twice. The replay expects the same
// four tokens, so a name recorded a second time, or lost, would fail there.
TEST_F(ScanFixture, ANameHandedBackWithItsRecordKeepsItsText) {
  TextTokenSource& text = Open("ON Count% NextOne$\n");
  ExpectNameReadAgainAfterPeek(text);
  // Reads on to the end of the source, so that the recording is complete before it is copied.
  Drain(text);
  Bytes recorded(text.Recording(), text.Recording() + text.RecordingLength());
  StreamTokenSource replay(recorded.data(), uint32_t(recorded.size()));
  ExpectNameReadAgainAfterPeek(replay);
  EXPECT_TRUE(Codes().empty());
}

// A stream that breaks off or holds a name it may not hold, with the codes that still come out
// before that point.
struct DamagedCase {
  const char* name;
  Bytes stream;
  std::vector<uint16_t> tokens;  // handed out before the damage
};

void PrintTo(const DamagedCase& c, std::ostream* out) { PrintCase<&DamagedCase::name>(c, out); }

class DamagedStreamTest : public ScanFixture, public ::testing::WithParamInterface<DamagedCase> {};

// After the damage the source acts as if it had ended. The error has no text and position 0, 0.
TEST_P(DamagedStreamTest, Reports907OnceAndEnds) {
  const DamagedCase& c = GetParam();
  StreamTokenSource replay(c.stream.data(), uint32_t(c.stream.size()));
  std::vector<uint16_t> codes;
  for (const Scanned& t : Drain(replay)) codes.push_back(t.code);
  EXPECT_EQ(codes, c.tokens) << c.name;
  // Further reads must give ends of line and must not report again; the list of diagnostics is
  // compared after them for that reason.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(replay.NextToken(false), TK_END_OF_LINE);
  EXPECT_TRUE(replay.AtEndOfSource());
  EXPECT_EQ(diagnostics_, (std::vector<Diagnostic>{{907, "", 0, 0}})) << c.name;
}

// In the cut streams a length promises more than is left: TextCut announces 5 characters and has
// 2, NumberCut announces 3 and has 2. OptionsRecordCut has 6 of the record's 7 bytes. The last
// three streams are complete in form and are refused for the '@' alone. None of the streams starts
// with an options record.
INSTANTIATE_TEST_SUITE_P(
    Streams, DamagedStreamTest,
    ::testing::Values(DamagedCase{"TextCut", {236, 5, 'A', 'B'}, {}},
                      DamagedCase{"LengthByteMissing", {167, 236}, {167}},
                      DamagedCase{"NumberCut", {167, 4, 3, '1', '.'}, {167}},
                      DamagedCase{"OptionsRecordCut", Cat({{167}, {11, 1, 2, 0, 0, 64}}), {167}},
                      DamagedCase{"LibraryNameCut", {211, 5, 9, 'l', 'i', 'b'}, {211}},
                      // '@' begins only the compiler's temporaries and helpers.
                      DamagedCase{"StringNameOfATemporary", Cat({{167}, Text(10, "@T")}), {167}},
                      DamagedCase{"NameOfAHelper", Cat({{130}, Text(236, "@PRINT")}), {130}},
                      DamagedCase{"LabelOfATemporary", Text(237, "@L"), {}}),
    ByName());

// A stream that stops right after a complete item is not damaged, even without an end of line. The
// options record is taken in silently and gives no token.
TEST_F(ScanFixture, StreamItemsMayEndTheStream) {
  Bytes stream = Cat({OPTIONS, {167}, Text(236, "A")});
  StreamTokenSource replay(stream.data(), uint32_t(stream.size()));
  EXPECT_EQ(Drain(replay),
            (std::vector<Scanned>{{167, TT_VOID, "", 0.0}, {236, TT_VOID, "A", 0.0}}));
  EXPECT_TRUE(diagnostics_.empty());
}

TEST_F(ScanFixture, ReplayConvertsTextsRecordedUnderAnotherCharacterSet) {
  // Recorded under UTF-8 (code 2): the string "ä" becomes its Windows-1252 byte.
  Bytes stream = Cat({{11, 1, 2, 0, 0, 64, 2}, Text(235, "\xC3\xA4"), Text(236, "\xC3\xA4")});
  // The name is converted as well as the string, and both shrink from two bytes to one.
  StreamTokenSource replay(stream.data(), uint32_t(stream.size()));
  EXPECT_EQ(Drain(replay),
            (std::vector<Scanned>{{235, TT_STRING, "\xE4", 0.0}, {236, TT_VOID, "\xE4", 0.0}}));
}

// The image is rebuilt in place: the same pointer comes back, and its stream must be recorded
// again byte for byte.
TEST(Recompile, RebuildsTheGivenImageFromItsStream) {
  CompileHarness harness;
  harness.options().warningLevel = 1;
  PROGRAMIMAGE* image = harness.compile("10 X = 1\nGOTO 10\n");
  ASSERT_NE(image, nullptr);
  // Copied, because the recompile works on the image that holds these bytes.
  Bytes before = tokenStream(image);
  EXPECT_EQ(harness.recompile(image), image);
  EXPECT_TRUE(harness.codes().empty());
  EXPECT_EQ(tokenStream(image), before);
}

// ON reads past the selector's first name to tell it from an event source.
TEST(Recompile, OnWithANewVariableRebuildsTheSameImage) {
  CompileHarness harness;
  harness.options().warningLevel = 1;
  // The selector is once a new plain variable and once an array element. In both forms the name
  // has to be handed back after the look ahead, and the rebuilt stream shows whether that was done
  // without loss.
  PROGRAMIMAGE* image = harness.compile("DIM A(2)\nON N + 1 GOTO 10\nON A(1) GOTO 10\n10 END\n");
  ASSERT_NE(image, nullptr);
  Bytes before = tokenStream(image);
  EXPECT_EQ(harness.recompile(image), image);
  EXPECT_TRUE(harness.codes().empty());
  EXPECT_EQ(tokenStream(image), before);
}

TEST(Recompile, DamagedStreamLeavesTheImageAndReports907Once) {
  CompileHarness harness;
  harness.options().warningLevel = 1;
  PROGRAMIMAGE* image = harness.compile("X = 1\nY = 2\n");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(harness.diagnostics().empty());
  uint16_t size = image->header.tokensSize;
  // The stream ends with 4, 1, '2', 211. Without the last three bytes the number's code 4 stands
  // at the end and its length byte is gone.
  image->header.tokensSize = uint16_t(size - 3);  // cuts the number of Y = 2
  EXPECT_EQ(harness.recompile(image), image);
  // The test changed the header by hand, so it also puts the true size back.
  image->header.tokensSize = size;
  // 907 has no argument in its text; the source passes whatever argument it
  // holds (here the name of the 2002 that the warning level filtered).
  ASSERT_EQ(harness.codes(), (std::vector<int16_t>{907}));
  EXPECT_EQ(harness.diagnostics()[0].line, 0);
  EXPECT_EQ(harness.diagnostics()[0].column, 0);
}

// The stream holds no lines or columns, so an error found at its end is reported at 0, 0 with the
// label's name as the only hint.
TEST(Recompile, UndefinedLabelsOfAReplayHaveNoPosition) {
  CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile("10 GOTO 10\n");
  ASSERT_NE(image, nullptr);
  // Rename the label's definition so the jump's target is missing.
  ASSERT_EQ(image->tokens[7], 237);
  // The options record takes bytes 0 to 6, the label's code is byte 7, its length byte 8, and its
  // text "10" starts at byte 9. The change turns the definition into "20", while GOTO still asks
  // for "10".
  image->tokens[9] = '2';
  EXPECT_EQ(harness.recompile(image), image);
  EXPECT_EQ(harness.diagnostics(), (std::vector<Diagnostic>{{1036, "10", 0, 0}}));
}

}  // namespace
}  // namespace mirel::test
