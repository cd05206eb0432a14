// PRINT, WRITE and PRINT USING through the library entries, called in the
// order a compiled statement calls them.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "tests/runtime/print_fixture.h"
#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::library;
using namespace mirel::test;

namespace {

// One helper call of a statement: the entry and its single argument.
struct Item {
  // The kind decides how the value is laid into the argument block, and it must suit the entry,
  // which reads the block by its own rules.
  enum Kind { NUMBER, INTEGER, LONG, TEXT, STRING, NONE } kind;
  BuiltinEntry entry;
  // Holds the 16-bit and 32-bit integers too. A double represents them exactly, so the cast back
  // in item() loses nothing.
  double number = 0;
  std::string text;
};

// These helpers pair an entry with the kind of argument it reads, so that a test can list a
// statement's items in order. As the cases below show, FD, FI, FC and FF fill a field of 14
// columns, and the W ones put commas between items and quotes around text.
Item D(double v) { return {Item::NUMBER, VMPRD, v, ""}; }
Item FD(double v) { return {Item::NUMBER, PRFD, v, ""}; }
Item I(int16_t v) { return {Item::INTEGER, PRI, double(v), ""}; }
Item FI(int16_t v) { return {Item::INTEGER, PRFI, double(v), ""}; }
Item L(int32_t v) { return {Item::LONG, PRL, double(v), ""}; }
Item C(const std::string& s) { return {Item::TEXT, PRC, 0, s}; }
Item FC(const std::string& s) { return {Item::TEXT, PRFC, 0, s}; }
Item F(const std::string& s) { return {Item::STRING, PRF, 0, s}; }
Item FF(const std::string& s) { return {Item::STRING, PRFF, 0, s}; }
Item Tab(int16_t n) { return {Item::INTEGER, TAB, double(n), ""}; }
Item WI(int16_t v) { return {Item::INTEGER, WRI, double(v), ""}; }
Item WD(double v) { return {Item::NUMBER, WRD, v, ""}; }
Item WC(const std::string& s) { return {Item::TEXT, WRC, 0, s}; }
Item WF(const std::string& s) { return {Item::STRING, WRF, 0, s}; }

class Print : public PrintFixture {
 protected:
  // Makes a fresh argument block for one call; the block lives until the entry has returned. What
  // the entry leaves in its result area is not looked at.
  void item(const Item& it) {
    ArgBlock args;
    switch (it.kind) {
      case Item::NUMBER:
        args.number(it.number);
        break;
      case Item::INTEGER:
        args.integer(int16_t(it.number));
        break;
      case Item::LONG:
        args.longValue(int32_t(it.number));
        break;
      case Item::TEXT:
        args.text(it.text);
        break;
      case Item::STRING:
        args.string(it.text);
        break;
      case Item::NONE:
        break;
    }
    call(it.entry, args);
  }
  void begin(const std::string& format = "", int16_t channel = 0) {
    // Omitted arguments arrive as null addresses, as the machine pushes them.
    ArgBlock args;
    // The format is laid down before the channel. An empty format is omitted when there is no
    // channel either; with a channel it is passed as an empty text, and the statement still prints
    // without a format, as the channel test shows.
    if (format.empty() && channel == 0)
      args.omitted();
    else
      args.text(format);
    if (channel != 0)
      args.integer(channel);
    else
      args.omitted();
    call(VMUSNG, args);
  }
  // A whole statement.
  void run(const std::string& format, const std::vector<Item>& items, bool lineEnd = true) {
    // The order is fixed: VMUSNG opens the statement, the items follow, and PRLN or PREND closes
    // it. PRLN adds the line end and PREND does not.
    begin(format);
    for (const Item& it : items) item(it);
    call(lineEnd ? PRLN : PREND);
  }
  // A whole statement; returns the screen text it added and takes it away.
  std::string statement(const std::string& format, const std::vector<Item>& items,
                        bool lineEnd = true) {
    // Screen text gathers over statements, so it is taken away here; otherwise the next case would
    // also see the text of this one.
    run(format, items, lineEnd);
    return takeDisplay();
  }
};

const std::string blanks(size_t n) { return std::string(n, ' '); }

}  // namespace

TEST_F(Print, ItemsWithoutFormat) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    bool lineEnd;
    std::string shown;
  };
  // A number takes a place for its sign in front and a blank behind. Columns count from 1: Tab(5)
  // on an empty line gives four blanks and x stands in column 5. A tab to a column already passed
  // adds nothing. The string with a NUL is built with its length, 5, since the literal alone would
  // end at the NUL.
  const Case cases[] = {
      {"positive number", {D(5)}, true, " 5 \r\n"},
      {"negative number", {D(-5)}, true, "-5 \r\n"},
      {"text", {C("a")}, true, "a\r\n"},
      {"nothing", {}, true, "\r\n"},
      {"1e14", {D(1e14)}, true, " 100000000000000 \r\n"},
      {"integer and long", {I(32767), L(-2147483647)}, true, " 32767 -2147483647 \r\n"},
      {"string and text", {F("ab"), C("cd")}, false, "abcd"},
      // PRINT 1, 2: both items are fields of 14, each number keeps its blank after the field.
      {"fields", {FD(1), FD(2)}, true, " 1" + blanks(12) + " " + " 2" + blanks(12) + " \r\n"},
      {"field after field of text",
       {FC("ab"), FF("c")},
       false,
       "ab" + blanks(12) + "c" + blanks(13)},
      {"integer field", {FI(-7), C("x")}, false, "-7" + blanks(12) + " x"},
      {"wide field is not padded", {FC("abcdefghijklmnop"), C("x")}, false, "abcdefghijklmnopx"},
      {"write", {WI(1), WC("a"), WD(2.5), WF("b c")}, true, "1,\"a\",2.5,\"b c\"\r\n"},
      {"tab on an empty line", {Tab(5), C("x")}, false, "    x"},
      {"tab behind the column", {C("abcde"), Tab(3), C("x")}, false, "abcdex"},
      {"tab 256 and more", {Tab(256), C("x")}, false, "x"},
      {"tab of 0", {Tab(0), C("x")}, false, "x"},
      {"string up to its first NUL", {F(std::string("ab\0cd", 5))}, false, "ab"},
  };
  // A printDepth of -1 means that no statement is open, so checking it after each case shows that
  // PRLN and PREND both close what begin() opened.
  for (const Case& c : cases) {
    EXPECT_EQ(statement("", c.items, c.lineEnd), c.shown) << c.what;
    EXPECT_EQ(ERRCODE, 0) << c.what;
    EXPECT_EQ(vm.printDepth, -1) << c.what;
  }
}

TEST_F(Print, SpcGivesBlanksAndRejectsCountsBelowOne) {
  ArgBlock three;
  three.integer(3);
  auto result = call(SPACE, three);
  MRSTRING s;
  // The result area is plain bytes, so the string descriptor is copied out of it. The copy refers
  // to the same characters, and as the string is owned the test has to release it with DELETE.
  std::memcpy(&s, result.data(), sizeof s);
  EXPECT_EQ(std::string(s.chars(), size_t(s.length())), "   ");
  EXPECT_TRUE(s.owned());
  s.DELETE();

  ArgBlock zero;
  zero.integer(0);
  result = call(SPACE, zero);
  // The error does not leave the result area empty: a string of length 1 comes back with it and
  // has to be released like the other.
  EXPECT_EQ(ERRCODE, ERR_ILLEGAL_CALL);
  std::memcpy(&s, result.data(), sizeof s);
  EXPECT_EQ(s.length(), 1);
  s.DELETE();
}

TEST_F(Print, UsingFields) {
  struct Case {
    const char* format;
    Item item;
    const char* shown;
  };
  // A number too wide for its field is printed whole behind a %: 123.456 in ##.## gives %123.46. A
  // field without a place for a sign shows -5 as 5. Two $ or two * float or fill up to the first
  // digit and give room as well. An underscore makes the next character literal. Backslashes count
  // as columns, so two of them around two blanks hold four characters. 2.675 is stored slightly
  // below that value, yet it rounds up to 2.68 because the decimal digits are what is rounded.
  const Case cases[] = {
      {"##.##", D(3.14159), " 3.14"},
      {"##.##", D(123.456), "%123.46"},
      {"##.##", D(0.006), " 0.01"},
      {"##.##", D(0.004), " 0.00"},
      {"##.##", D(0), " 0.00"},
      // Half up, on the digits the value reads as.
      {"###", D(123.5), "124"},
      {"###", D(124.5), "125"},
      {"#.##", D(2.675), "2.68"},
      {"#.##", D(1.005), "1.01"},
      {"#.##", D(9.995), "%10.00"},
      {"###", I(-12), " 12"},
      {"+##", D(-5), " -5"},
      {"+##", D(5), " +5"},
      {"##-", D(-5), " 5-"},
      {"##-", D(5), " 5 "},
      {"##", D(-5), " 5"},
      {"$##.##", D(5), "$ 5.00"},
      {"$$##", D(5), " $5"},
      {"**##", D(5), "**5"},
      {"**$##", D(5), "**$5"},
      {"$$##", D(12345), "%12345"},
      {"##.##^^^^", D(12345), " 1.23E+04"},
      {"#^^^", D(1e105), "%1E+105"},
      {".##", D(0.5), "%0.50"},
      {"a_#b ##", D(5), "a#b  5"},
      {"Total $5 ##", D(7), "Total $5  7"},
      {"(##)", L(42), "(42)"},
      {"!", C("xyz"), "x"},
      {"!", C(""), ""},
      {"\\  \\", C("xyz"), "xyz "},
      {"\\ \\", F("abcdef"), "abc"},
      {"&", C("xyz"), "xyz"},
      {"<&>", F("q"), "<q>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statement(c.format, {c.item}, false), c.shown) << c.format;
    EXPECT_EQ(ERRCODE, 0) << c.format;
  }
}

TEST_F(Print, ThousandsFieldsReadTheSystemSettingsForThatFieldOnly) {
  setenv("MIREL_STHOUSAND", ".", 1);
  setenv("MIREL_SDECIMAL", ",", 1);
  // Both fields belong to one statement. The first has a comma and takes its separators from the
  // settings; the second has none and keeps the point, although the setting for decimals is a
  // comma.
  EXPECT_EQ(statement("#,###.## #.##", {D(1234.5), D(1.25)}, false), "1.234,50 1.25");
  setenv("MIREL_STHOUSAND", ",", 1);
  setenv("MIREL_SDECIMAL", ".", 1);
  EXPECT_EQ(statement("#,###", {D(1234)}, false), "1,234");
  EXPECT_EQ(statement("##,###,###", {D(1234567)}, false), " 1,234,567");
  // The environment belongs to the whole process, so the settings are taken back for the tests
  // that follow.
  unsetenv("MIREL_STHOUSAND");
  unsetenv("MIREL_SDECIMAL");
}

TEST_F(Print, FormatIsReusedFromItsStart) {
  // Literal text behind a field is printed up to the next field. After x the format starts again,
  // which gives "][", and after the 2 the output runs on through "] [" and stops at the & that has
  // no item.
  EXPECT_EQ(statement("[##] [&]", {D(1), C("x"), D(2)}, false), "[ 1] [x][ 2] [");
  EXPECT_EQ(statement("##", {D(1), D(2), D(3)}, false), " 1 2 3");
}

TEST_F(Print, ItemsTheFormatHasNoFieldForAreErrors) {
  struct Case {
    const char* format;
    Item item;
    int16_t error;
    const char* shown;
  };
  const double infinity = std::numeric_limits<double>::infinity();
  // Literal text in front of the field is out before the item is judged, so "x##" leaves its x and
  // "$*##" its $. Infinities and NaN are refused with a format and without one, and print nothing.
  const Case cases[] = {
      {"&", D(5), ERR_ILLEGAL_CALL, ""},
      {"x##", C("a"), ERR_ILLEGAL_CALL, "x"},
      {"no field", D(5), ERR_ILLEGAL_CALL, "no field"},
      {"$*##", D(5), ERR_TYPE_MISMATCH, "$"},
      {"##", D(infinity), ERR_OVERFLOW, ""},
      {"", D(std::nan("")), ERR_OVERFLOW, ""},
      {"", D(-infinity), ERR_OVERFLOW, ""},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that an error left by the row before cannot pass for the one
    // expected here.
    ERRCODE = 0;
    EXPECT_EQ(statement(c.format, {c.item}, false), c.shown) << c.format;
    EXPECT_EQ(ERRCODE, c.error) << c.format;
  }
  ERRCODE = 0;
}

TEST_F(Print, FormatIsKeptWhenTheProgramsTextGoes) {
  // A format built by an expression is a temporary that the machine releases
  // right after @USNG; the statement must not read it afterwards.
  corekit::FarPtr temporary = corekit::farAllocZero(8);
  // Five bytes are the four characters and their NUL.
  std::memcpy(corekit::farResolve(temporary, 8), "<##>", 5);
  ArgBlock args;
  args.address(temporary).omitted();
  call(VMUSNG, args);
  // Released between VMUSNG and the first item, which is the moment when a statement that had kept
  // just the address would read freed memory.
  corekit::farFree(temporary);
  item(D(7));
  call(PREND);
  EXPECT_EQ(takeDisplay(), "< 7>");
}

TEST_F(Print, TitleOptionsChooseTheNextMessageBox) {
  struct Case {
    const char* format;
    panekit::BoxKind kind;
    panekit::ButtonSet buttons;
    const char* caption;
  };
  // A ~ at the start of the format turns the statement into a title. In "~2?&" the 2 picks the
  // buttons and the ? the kind, in either order, and the & takes the caption's text. What is not
  // chosen falls back to BOX_MESSAGE and BUTTONS_OK.
  const Case cases[] = {
      {"~2?&", panekit::BOX_QUERY, panekit::BUTTONS_OK_CANCEL, "Frage"},
      {"~E3&", panekit::BOX_ERROR, panekit::BUTTONS_YES_NO, "Frage"},
      {"~W&", panekit::BOX_WARNING, panekit::BUTTONS_OK, "Frage"},
      {"~4&", panekit::BOX_MESSAGE, panekit::BUTTONS_YES_NO_CANCEL, "Frage"},
      {"~5&", panekit::BOX_MESSAGE, panekit::BUTTONS_RETRY_CANCEL, "Frage"},
      // A second option of a class ends the options and is literal text.
      {"~22&", panekit::BOX_MESSAGE, panekit::BUTTONS_OK_CANCEL, "2Frage"},
      {"~?E&", panekit::BOX_QUERY, panekit::BUTTONS_OK, "EFrage"},
      {"~Titel: &", panekit::BOX_MESSAGE, panekit::BUTTONS_OK, "Titel: Frage"},
  };
  for (const Case& c : cases) {
    sink.boxes.clear();
    // The title statement adds nothing to the screen text. Its text waits for the box that REPLY
    // shows for the next statement, and it arrives as the caption without the line end.
    EXPECT_EQ(statement(c.format, {C("Frage")}), "") << c.format;
    run("", {C("Weiter?")});
    call(REPLY);
    // ASSERT, because the lines below read the first box, which would not exist if none had been
    // shown.
    ASSERT_EQ(sink.boxes.size(), 1u) << c.format;
    EXPECT_EQ(sink.boxes[0].kind, c.kind) << c.format;
    EXPECT_EQ(sink.boxes[0].buttons, c.buttons) << c.format;
    EXPECT_EQ(sink.boxes[0].caption, c.caption) << c.format;
    EXPECT_EQ(sink.boxes[0].text, "Weiter?\r\n") << c.format;
  }
  // The box used the options up: the next one is a plain message without a caption.
  sink.boxes.clear();
  run("", {C("x")});
  call(REPLY);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].kind, panekit::BOX_MESSAGE);
  EXPECT_EQ(sink.boxes[0].buttons, panekit::BUTTONS_OK);
  EXPECT_EQ(sink.boxes[0].caption, "");
}

TEST_F(Print, ReplyMapsTheButtonAndResetsAfterReading) {
  // Indexed by the button, which starts at 1, so the first entry is a filler. Button 1 gives -1,
  // button 2 gives 1, and button 5 gives 0.
  const int replies[] = {0, -1, 1, 2, 3, 0};
  for (int button = 1; button <= 5; ++button) {
    sink.button = button;
    run("", {C("?")});
    EXPECT_EQ(load<double>(call(REPLY).data()), replies[button]) << button;
    // Nothing new to show: no box, and the reply was taken.
    EXPECT_EQ(load<double>(call(REPLY).data()), 0) << button;
  }
  // There were ten REPLY calls but five boxes: the second call of each round had no new text to
  // show.
  EXPECT_EQ(sink.boxes.size(), 5u);
}

TEST_F(Print, NestedStatementPrintsIntoItsOwnPrinter) {
  // Kept to tell the two printers apart: begin() inside an open statement puts another printer
  // into vm.printer, and the closing PRLN puts this one back.
  VMPRINT* outer = vm.printer;
  begin("## ##");
  item(D(1));
  // A function called by the next item prints a line of its own.
  begin("&!");
  EXPECT_NE(vm.printer, outer);
  EXPECT_EQ(vm.printDepth, 1);
  item(C("inner"));
  // The ! field takes the first character alone, so "inner" and "yes" come out as "innery".
  item(C("yes"));
  call(PRLN);
  EXPECT_EQ(vm.printer, outer);
  EXPECT_EQ(vm.printDepth, 0);
  // The outer statement goes on at its second field, as its place in the format was not touched by
  // the inner one. That gives " 1", the blank between the fields and " 2".
  item(D(2));
  call(PRLN);
  EXPECT_EQ(vm.printDepth, -1);
  // The nested printer showed what it gathered when it ended.
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, "innery\r\n");
  EXPECT_EQ(takeDisplay(), " 1  2\r\n");
  // Its screen text was a gathering of its own, apart from the outer one.
  panekit::ScreenTextId inner = sink.boxes[0].screenText;
  EXPECT_NE(inner, nullptr);
  EXPECT_NE(inner, outer);
  // The inner text is reported first because its statement ends first. The outer gathering is
  // known by the address of its printer, which is why that pointer is expected here.
  EXPECT_EQ(sink.grown, (std::vector<panekit::ScreenTextId>{inner, outer}));
}

TEST_F(Print, ReleasingTheMachinesPrintersShowsUnfinishedStatements) {
  begin();
  item(C("outer"));
  begin();
  item(C("inner"));
  // Works from the innermost statement outwards and shows what each had gathered, hence "inner"
  // before "outer". TearDown calls it once more, so it also has to cope with a machine that has no
  // printer left.
  VMPRINT::RELEASEALL(vm);
  EXPECT_EQ(vm.printer, nullptr);
  EXPECT_EQ(vm.printDepth, -1);
  ASSERT_EQ(sink.boxes.size(), 2u);
  EXPECT_EQ(sink.boxes[0].text, "inner");
  EXPECT_EQ(sink.boxes[1].text, "outer");
  // Without a printer the entries report ERR_OUT_OF_MEMORY instead of crashing.
  call(PRLN);
  EXPECT_EQ(ERRCODE, ERR_OUT_OF_MEMORY);
}

TEST_F(Print, ScreenTextLongerThan64KiBIsShownWhole) {
  const std::string chunk(1000, 'x');
  // The text gathers over the statements until REPLY shows it in one box. Each line is 1000
  // characters and a line end, 1002 bytes, so 70 of them make 70140, more than the 65536 of 64
  // KiB.
  for (int i = 0; i < 70; ++i) run("", {C(chunk)});
  call(REPLY);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text.size(), 70u * 1002u);
  EXPECT_EQ(sink.boxes[0].text.substr(70u * 1002u - 4), "xx\r\n");
}

TEST_F(Print, ChannelLinesGoToTheirOutput) {
  // Static, because the lambda below captures nothing and can reach it just the same. It is
  // emptied first, since a static keeps its content when the test is repeated in one process.
  static std::vector<std::pair<short, std::string>> written;
  written.clear();
  setFileChannelOutput([](VM&, short channel, std::string_view line) -> short {
    written.emplace_back(channel, std::string(line));
    return 0;
  });
  begin("", 3);
  item(D(1));
  call(PRLN);
  begin("##", 4);
  item(D(2));
  call(PREND);
  // Taken out before the ASSERT below, which would leave the test at once on a failure and keep
  // the output installed for the tests that follow. The last part of this test needs it gone as
  // well.
  setFileChannelOutput(nullptr);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], std::make_pair(short(3), std::string(" 1 \r\n")));
  EXPECT_EQ(written[1], std::make_pair(short(4), std::string(" 2")));
  EXPECT_EQ(takeDisplay(), "");

  // Without an output, a channel (here LPRINT's printer) reports 52.
  begin("", PRINTER_CHANNEL);
  // Nothing stands for the printer channel now, so its line cannot be delivered and the error is
  // expected once the statement has ended.
  item(C("x"));
  call(PRLN);
  EXPECT_EQ(ERRCODE, ERR_BAD_CHANNEL);
}

TEST_F(Print, StrFormatsLikePrintWithoutTheTrailingBlank) {
  struct Case {
    double value;
    const char* format;  // null: omitted
    const char* text;
  };
  // The blank in front stays, as it is the place for the sign. In the last row the field is 18
  // columns wide and the number takes 12, so six blanks join the one behind the colon. The blank
  // after " 5 " comes from the format, not from the number.
  const Case cases[] = {
      {5, nullptr, " 5"},
      {-2.5, nullptr, "-2.5"},
      {1e15, nullptr, " 1E+15"},
      {3.14159, "##.##", " 3.14"},
      {5, "## ", " 5 "},
      // Longer than the 30 bytes a fixed buffer would hold: kept whole.
      {1234567.5, "Betrag: ###,###,###,###.## Euro", "Betrag:       1,234,567.50 Euro"},
  };
  setenv("MIREL_STHOUSAND", ",", 1);
  setenv("MIREL_SDECIMAL", ".", 1);
  for (const Case& c : cases) {
    ArgBlock args;
    args.number(c.value);
    if (c.format)
      args.text(c.format);
    else
      args.omitted();
    EXPECT_EQ(resultText(call(STR, args)), c.text) << c.value;
  }
  unsetenv("MIREL_STHOUSAND");
  unsetenv("MIREL_SDECIMAL");
  // STR uses the print machinery but must leave no statement open and put nothing on the screen.
  EXPECT_EQ(vm.printDepth, -1);
  EXPECT_EQ(takeDisplay(), "");
}

TEST_F(Print, StrInsideAnOpenStatementLeavesItAlone) {
  begin("## &");
  item(D(1));
  ArgBlock args;
  args.number(42).omitted();
  // The text is copied out of the result here, before it is used as an item of the statement that
  // is still open.
  std::string text = resultText(call(STR, args));
  item(C(text));
  call(PREND);
  // " 1", the literal blank of the format, and " 42" with its own place for the sign make the two
  // blanks in the middle.
  EXPECT_EQ(takeDisplay(), " 1  42");
  // A nested PRINT shows a box when it ends, as seen above; STR inside an open statement must not.
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(Print, BufferCaptureStaysInsideItsBlock) {
  begin();
  item(C("12345"));
  ArgBlock args;
  corekit::FarPtr buffer = args.farBytes("????", 4);
  // The size given is 100, but the block behind the address has 4 bytes. The block's own size has
  // to win: three characters and the NUL are stored, and the rest of "12345" is dropped.
  args.address(buffer).integer(100);
  call(VMBUF, args);
  EXPECT_STREQ(reinterpret_cast<char*>(corekit::farResolve(buffer, 4)), "123");
  // VMBUF closes the statement by itself, so neither PRLN nor PREND follows, and the captured text
  // does not reach the screen.
  EXPECT_EQ(vm.printDepth, -1);
  EXPECT_EQ(takeDisplay(), "");
}

TEST_F(Print, UnreadableArgumentRaises101AndPrintsNothing) {
  // Freed at once, so the address is one that no longer leads to a block and the entry has to
  // notice this by itself.
  corekit::FarPtr gone = corekit::farAlloc(8);
  corekit::farFree(gone);
  begin();
  ArgBlock args;
  args.address(gone);
  call(VMPRD, args);
  EXPECT_EQ(ERRCODE, ERR_BAD_POINTER);
  ERRCODE = 0;
  // The error does not close the statement, so it is ended here as usual, with nothing gathered.
  call(PREND);
  EXPECT_EQ(takeDisplay(), "");
}

TEST(PrintMachine, CompiledStatementCallsReachTheEntries) {
  // PRINT USING "<##.#>"; X : A$ = STR$(X), as the compiler lays out the calls:
  // omitted arguments are pushed as zeros, the first argument last.
  Assembler a;
  // Four zero bytes take the place of the omitted channel. The format's address is pushed after
  // them, which makes the 8 argument bytes that the link entry of @USNG states.
  a.emit(OP_RESERVE, AM_IMM, 4);
  a.emit(OP_PUSHSTRPTR, AM_CONST, a.constString("<##.#>"));
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_CALL, AM_IMMCODE, 3);
  a.emit(OP_CALL, AM_IMMCODE, 5);
  a.emit(OP_RESERVE, AM_IMM, 4);
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_CALL, AM_IMMCODE, 7);
  a.emit(OP_ST + DT_STRING, AM_DATA, 8);
  a.emit(OP_END);
  // The order counts: the operands 1, 3, 5 and 7 of the calls above reach these entries from first
  // to last.
  a.setLinks({
      LINKENTRY{"@USNG#XVCI", (void*)VMUSNG, 0, nullptr, DT_VOID, 0, 8, LINKKIND_BUILTIN},
      LINKENTRY{"@PRD#XVD", (void*)VMPRD, 0, nullptr, DT_VOID, 0, 4, LINKKIND_BUILTIN},
      LINKENTRY{"@PRLN#XV", (void*)PRLN, 0, nullptr, DT_VOID, 0, 0, LINKKIND_BUILTIN},
      LINKENTRY{"STR#XCDC", (void*)STR, 0, nullptr, DT_STRING, 0, 8, LINKKIND_BUILTIN},
  });
  a.build();
  a.setDouble(0, 12.34);
  BoxRecorder sink;
  panekit::setConsoleSink(&sink);
  {
    VM vm(nullptr, &a.build());
    if (!vm.printer) vm.printer = VMPRINT::CREATE(&vm);
    EXPECT_EQ(vm.RUN(), 0);
    EXPECT_EQ(a.dataString(8), " 12.34");
    EXPECT_EQ(vm.printDepth, -1);
    EXPECT_EQ(vm.sp, 1024);
    // No REPLY follows the PRINT, so releasing the printers is what shows its text. It has to
    // happen while the sink is still set, or the box checked below would not be recorded.
    VMPRINT::RELEASEALL(vm);
  }
  panekit::setConsoleSink(nullptr);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, "<12.3>\r\n");
  // The program stored the result of STR in its data at offset 8. That string outlives the
  // machine, so the test releases it.
  reinterpret_cast<MRSTRING*>(a.data(8, 6))->DELETE();
}
