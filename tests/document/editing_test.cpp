// Typing, deleting, movement, clipboard and undo, each family a table of
// cases: the commands run on a document, and the document after.
#include "tests/document/document_fixture.h"

namespace mirel::document::testing {
namespace {

// Checks typing, movement, selection and undo by running lists of named commands and comparing
// what they leave. Two tables drive parameterized tests: one compares the document as text, the
// other the cursor's paragraph and offset on a narrow page where lines wrap. The single tests
// after them cover what one end state cannot show, such as values read between steps or commands
// that must fail. A new fixture is built for each case, so cases do not share a document, but the
// steps within a case depend on their order.
struct Step {
  const char* name;
  // The default lets a step without arguments be written as its name alone, as in {"UNDO"}.
  std::vector<Arg> args = {};
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  const char* body;
};

class Families : public DocumentTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Families, LeaveTheDocumentAsAWordProcessorWould) {
  // `ok` records a failure without stopping the test, so the later steps still run and the body is
  // still compared.
  for (const Step& s : GetParam().steps) ok(s.name, s.args);
  EXPECT_EQ(body(), GetParam().body) << GetParam().what;
}

// DELTOENDOFWORD removes "two " with its space, while DELTOENDOFSENTENCE stops after "Second one."
// and so leaves two spaces. In the numeric sort 100 comes before 9; as text, descending, 9 would
// come first. In the last case the selection starts after the g and runs 8 places back, 7
// characters and a paragraph break, to the end of "ab". Only "ab" moves up, and the cursor goes
// with it, so the selection now also spans "x", which SETBOLD makes visible.
const Case CASES[] = {
    {"typing", {{"INSERTSTRING", {"Hello world"}}}, "Standard: Hello world\n"},
    {"CR LF starts a paragraph",
     {{"INSERTSTRING", {"a\r\nb\nc"}}},
     "Standard: a\nStandard: b\nStandard: c\n"},
    {"paragraph break in the middle",
     {{"INSERTSTRING", {"abcd"}}, {"GOLEFT", {2}}, {"INSERTPARAGRBREAK"}},
     "Standard: ab\nStandard: cd\n"},
    {"backspace joins paragraphs",
     {{"INSERTSTRING", {"ab\ncd"}}, {"GOTOSTARTOFPARAGR"}, {"BACKSPACE"}},
     "Standard: abcd\n"},
    {"delete at the end of the document does nothing",
     {{"INSERTSTRING", {"ab"}}, {"DELETE"}},
     "Standard: ab\n"},
    {"overwrite mode",
     {{"INSERTSTRING", {"abcdef"}},
      {"GOTOSTARTOFDOC"},
      {"SETINSMODE", {0}},
      {"INSERTSTRING", {"XY"}}},
     "Standard: XYcdef\n"},
    {"typing replaces the selection",
     {{"INSERTSTRING", {"one two three"}},
      {"GOTOSTARTOFDOC"},
      {"GOTONEXTWORD", {1}},
      {"INSERTSTRING", {"1 "}}},
     "Standard: 1 two three\n"},
    {"delete to the end of the word",
     {{"INSERTSTRING", {"one two three"}},
      {"GOTOSTARTOFDOC"},
      {"GOTONEXTWORD"},
      {"DELTOENDOFWORD"}},
     "Standard: one three\n"},
    {"delete to the end of the sentence",
     {{"INSERTSTRING", {"First one. Second one. Third."}},
      {"GOTOSTARTOFDOC"},
      {"GOTONEXTSENTENCE"},
      {"DELTOENDOFSENTENCE"}},
     "Standard: First one.  Third.\n"},
    {"delete to the start of the paragraph",
     {{"INSERTSTRING", {"abc\ndef"}}, {"GOLEFT", {1}}, {"DELTOSTARTOFPARAGR"}},
     "Standard: abc\nStandard: f\n"},
    {"cut and paste moves text",
     {{"INSERTSTRING", {"abc def"}},
      {"GOTOSTARTOFDOC"},
      {"GORIGHT", {4, 1}},
      {"CUT"},
      {"GOTOENDOFDOC"},
      {"INSERTSTRING", {" "}},
      {"PASTE"}},
     "Standard: def abc \n"},
    {"copy keeps attributes and paragraphs",
     {{"INSERTSTRING", {"ab\ncd"}},
      {"SELECTALL"},
      {"SETBOLD", {1}},
      {"COPY"},
      {"GOTOENDOFDOC"},
      {"PASTE"}},
     "Standard: [bold|ab]\nStandard: [bold|cdab]\nStandard: [bold|cd]\n"},
    {"undo takes back one step at a time",
     {{"INSERTSTRING", {"a"}},
      {"INSERTSTRING", {"b"}},
      {"INSERTSTRING", {"c"}},
      {"UNDO"},
      {"UNDO"}},
     "Standard: a\n"},
    {"redo puts it back",
     {{"INSERTSTRING", {"a"}}, {"INSERTSTRING", {"b"}}, {"UNDO"}, {"REDO"}},
     "Standard: ab\n"},
    {"repeat runs the last edit again",
     {{"INSERTSTRING", {"ab"}}, {"REPEAT"}, {"REPEAT"}},
     "Standard: ababab\n"},
    {"a line break and a hard space",
     {{"INSERTSTRING", {"a"}}, {"INSERTLINEBREAK"}, {"INSERTHARDSPACE"}, {"INSERTSOFTHYPHEN"}},
     "Standard: a\\n\\_\\-\n"},
    {"a page break starts a paragraph on a new page",
     {{"INSERTSTRING", {"ab"}}, {"GOLEFT"}, {"INSERTPAGEBREAK"}},
     "Standard: a\nStandard {pagebreak}: b\n"},
    {"the marks' characters are escaped",
     {{"INSERTSTRING", {"[a|b]{c}\\"}}},
     "Standard: \\[a\\|b\\]\\{c\\}\\\\\n"},
    {"sorting paragraphs",
     {{"INSERTSTRING", {"pear\napple\nfig"}}, {"SELECTALL"}, {"SORT"}},
     "Standard: apple\nStandard: fig\nStandard: pear\n"},
    {"sorting numbers, descending",
     {{"INSERTSTRING", {"9\n100\n20"}}, {"SELECTALL"}, {"SORT", {1, 0, nullptr, 1}}},
     "Standard: 100\nStandard: 20\nStandard: 9\n"},
    {"moving a paragraph up",
     {{"INSERTSTRING", {"one\ntwo"}}, {"MOVECONTENTUP"}},
     "Standard: two\nStandard: one\n"},
    {"moving a paragraph keeps a selection that reaches past it (found by fuzzing)",
     {{"INSERTSTRING", {"x\nab\nabcdefgh"}},
      {"GOLEFT", {1}},
      {"GOLEFT", {8, 1}},
      {"MOVECONTENTUP"},
      {"SETBOLD", {1}}},
     "Standard: ab\nStandard: [bold|x]\nStandard: [bold|abcdefg]h\n"},
};

INSTANTIATE_TEST_SUITE_P(Editing, Families, ::testing::ValuesIn(CASES));

// The cursor expected after the steps, both numbers counted from 0. The offset is a position in
// the paragraph, not in the wrapped line.
struct Where {
  const char* what;
  std::vector<Step> steps;
  int paragraph, offset;
};

class Movement : public DocumentTest, public ::testing::WithParamInterface<Where> {
 protected:
  Movement() {
    // Replaces the host that the base class made with 72 columns and 50 lines. It must come before
    // the typing, because the old document goes with the old host.
    host = DocumentHost(fixedSettings(10, 2));
    // Lines of width 10: "aaaa bbbb " / "cccc" | "dd. Ee ff." | "" | "gg"
    type("aaaa bbbb cccc\ndd. Ee ff.\n\ngg");
    ok("GOTOSTARTOFDOC");
  }
};

TEST_P(Movement, LandsWhereExpected) {
  for (const Step& s : GetParam().steps) ok(s.name, s.args);
  EXPECT_EQ(doc().cursor.paragraph, GetParam().paragraph) << GetParam().what;
  EXPECT_EQ(doc().cursor.offset, GetParam().offset) << GetParam().what;
}

// Paragraph 0 wraps after 10 characters, so one line down from column 2 is offset 10 + 2 = 12. The
// next line down is paragraph 1 at column 2, and the third is the empty paragraph, where 0 is the
// only offset. The first line ends at 9, since 10 is already the start of the second line. With
// two lines to a page, paragraph 0 fills the first page, which ends at the paragraph's length, 14,
// and the next page starts with paragraph 1.
const Where WHERE[] = {
    {"right by three", {{"GORIGHT", {3}}}, 0, 3},
    {"right past a paragraph's end", {{"GOTOENDOFPARAGR"}, {"GORIGHT"}}, 1, 0},
    {"left at the start stays", {{"GOLEFT", {5}}}, 0, 0},
    {"next word", {{"GOTONEXTWORD"}, {"GOTONEXTWORD"}}, 0, 10},
    {"previous word", {{"GOTOENDOFPARAGR"}, {"GOTOPREVWORD"}}, 0, 10},
    {"next word from a paragraph's end", {{"GOTOENDOFPARAGR"}, {"GOTONEXTWORD"}}, 1, 0},
    {"next sentence", {{"GODOWN", {2}}, {"GOTONEXTSENTENCE"}}, 1, 4},
    {"previous sentence",
     {{"GOTOENDOFDOC"}, {"GOUP", {2}}, {"GOTOENDOFPARAGR"}, {"GOTOPREVSENTENCE"}},
     1,
     4},
    {"down keeps the column", {{"GORIGHT", {2}}, {"GODOWN"}}, 0, 12},
    {"down onto the next paragraph", {{"GORIGHT", {2}}, {"GODOWN", {2}}}, 1, 2},
    {"down on an empty paragraph", {{"GORIGHT", {2}}, {"GODOWN", {3}}}, 2, 0},
    {"end of a wrapped line stays on it", {{"GOTOENDOFLINE"}}, 0, 9},
    {"start of the second line", {{"GODOWN"}, {"GOTOENDOFLINE"}, {"GOTOSTARTOFLINE"}}, 0, 10},
    {"start of the next page (two lines a page)", {{"GOTOSTARTOFNEXTPAGE"}}, 1, 0},
    {"end of this page", {{"GOTOENDOFPAGE"}}, 0, 14},
    {"end of the document", {{"GOTOENDOFDOC"}}, 3, 2},
    {"page down: a page of lines (two) down", {{"GOPAGEDOWN"}}, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Lines, Movement, ::testing::ValuesIn(WHERE));

TEST_F(DocumentTest, CursorColumnAndQueriesFollowTheLayout) {
  // Width 10 breaks the line after "aaaa bbbb ", so the cursor at offset 14 is in column 4. At the
  // fixture's width of 72 the text would stay on one line.
  host = DocumentHost(fixedSettings(10, 50));
  type("aaaa bbbb cccc");
  EXPECT_EQ(run("GETCURSORXPOS").number, 4);
  EXPECT_EQ(run("ISENDOFPARAGR").number, 1);
  EXPECT_EQ(run("ISENDOFWORD").number, 1);
  EXPECT_EQ(run("ISENDOFDOC").number, 1);
  ok("GOTOPREVWORD");
  EXPECT_EQ(run("ISSTARTOFWORD").number, 1);
  EXPECT_EQ(run("ISSTARTOFPARAGR").number, 0);
  // Offset 10 starts the second line, so the column is 0 although the paragraph does not start
  // here.
  EXPECT_EQ(run("GETCURSORXPOS").number, 0);
}

TEST_F(DocumentTest, SelectingMovementsAndExtendedMode) {
  type("one two three");
  ok("GOTOSTARTOFDOC");
  // The argument 1 makes the movement select what it passes, the space after the word included.
  ok("GOTONEXTWORD", {1});
  EXPECT_EQ(selected(), "one ");
  // Drops the selection but leaves the cursor at offset 4, where the next movement starts.
  ok("ESCAPE");
  EXPECT_EQ(selected(), "");
  // In extended mode a movement selects without being told to: GORIGHT gets only its count below.
  ok("SETEXTENDEDMODE", {1});
  ok("GORIGHT", {3});
  EXPECT_EQ(selected(), "two");
  ok("SETEXTENDEDMODE", {0});
  // The cursor stands right behind "two", and the word it touches is taken, not the next one.
  ok("SELECTWORD");
  EXPECT_EQ(selected(), "two");
  ok("SELECTALL");
  EXPECT_EQ(selected(), "one two three");
}

TEST_F(DocumentTest, SelectedTextEndsParagraphsWithCrLf) {
  type("ab\ncd");
  ok("SELECTALL");
  // CR LF stands between the paragraphs; the last one adds none.
  EXPECT_EQ(selected(), "ab\r\ncd");
}

TEST_F(DocumentTest, AMacroCanBeUndoneStepByStepToTheStart) {
  type("a");
  ok("SETBOLD", {1});
  type("b");
  ok("INSERTPARAGRBREAK");
  type("c");
  // Five commands ran above, so five UNDOs are enough to reach the empty document.
  for (int i = 0; i < 5; ++i) ok("UNDO");
  EXPECT_EQ(body(), "Standard:\n");
  ok("UNDO");  // nothing more: no error
  // The UNDO that found nothing must not discard the steps waiting for REDO. Bold comes back on c
  // as well, which was typed after the paragraph break.
  for (int i = 0; i < 5; ++i) ok("REDO");
  EXPECT_EQ(body(), "Standard: a[bold|b]\nStandard: [bold|c]\n");
}

TEST_F(DocumentTest, BadArgumentsFailAndChangeNothing) {
  type("abc");
  // Gives the attribute commands text to work on, so that a bad value let through would show in
  // the document.
  ok("SELECTALL");
  std::string before = showDocument(doc());
  // Values just outside a range, such as 256 for a colour part or 0 for a size, stand beside names
  // that do not exist and a table cell where there is no table.
  const std::vector<Step> failing = {
      {"SETBOLD", {7}},
      {"SETSIZE", {0}},
      {"SETCOLOR", {256, 0, 0}},
      {"SETPARAGRADJUST", {9}},
      {"SETPARAGRSTYLE", {"No such style"}},
      {"DELETEBOOKMARK", {"none"}},
      {"GOTOPOS", {"none"}},
      {"GOTOTABLECELL", {"A1"}},
      {"SETTAB", {5, 100}},
      {"INSERTFIELD", {99}},
  };
  for (const Step& s : failing) {
    EXPECT_EQ(run(s.name, s.args).error, 5) << s.name;
    // The code is reported twice, in the result and here, and is asked for before another command
    // can replace it.
    EXPECT_EQ(run("GETERRORCODE").number, 5) << s.name;
    // The snapshot was taken before the loop, so a change made by one step would also fail the
    // steps after it.
    EXPECT_EQ(showDocument(doc()), before) << s.name;
  }
  // A command that succeeds sets the code back to 0.
  ok("GOLEFT");
  EXPECT_EQ(run("GETERRORCODE").number, 0);
}

}  // namespace
}  // namespace mirel::document::testing
