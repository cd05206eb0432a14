// Search and replace, attributes, styles, tables, fields, document info,
// the character-set boundary and the file formats.
#include <filesystem>
#include <fstream>

#include "host/formats/format.h"
#include "tests/document/document_fixture.h"

namespace mirel::document::testing {
namespace {

// Runs the search, formatting, table, field and file commands on a document host and compares the
// document, or the bytes written, with literal text. The REPLACE cases are a table fed to one
// parameterized test. The other tests are scripts in which a step starts from the cursor,
// selection and attributes that the step before it left. `ok` also expects error 0, so `run`
// stands where a failure is expected. The last two tests go below the command names and call the
// host by number, to reach string encodings and files.
struct SearchCase {
  const char* what;
  // The fourth value asks for matching case, the fifth for whole words, the sixth for a regular
  // expression, and the last for all matches instead of the next one.
  std::vector<Arg> args;  // REPLACE's
  int replaced;
  const char* body;
};

class Replace : public DocumentTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Replace, ReplacesWhatTheOptionsSay) {
  type("Cat cat concat. CAT!");
  // Typing left the cursor at the end, while the next-one-only case expects the first Cat, ahead
  // of the cursor, to change.
  ok("GOTOSTARTOFDOC");
  EXPECT_EQ(ok("REPLACE", GetParam().args).number, GetParam().replaced) << GetParam().what;
  EXPECT_EQ(body(), GetParam().body) << GetParam().what;
}

// The text holds cat four times: Cat, cat, the end of concat, and CAT. Matching case leaves two of
// them, cat and concat; whole words leave three, as concat drops out. In the group case $2$1 swaps
// the captures, so cat becomes atc and concat becomes conatc.
const SearchCase REPLACES[] = {
    {"all, any case", {"cat", "dog", 0, 0, 0, 0, 0, 1}, 4, "Standard: dog dog condog. dog!\n"},
    {"all, matching case", {"cat", "dog", 0, 1, 0, 0, 0, 1}, 2, "Standard: Cat dog condog. CAT!\n"},
    {"all, whole words", {"cat", "dog", 0, 0, 1, 0, 0, 1}, 3, "Standard: dog dog concat. dog!\n"},
    {"the next one only", {"cat", "dog", 0, 0, 0, 0, 0, 0}, 1, "Standard: dog cat concat. CAT!\n"},
    {"a regular expression with groups",
     {"(c)(at)", "$2$1", 0, 1, 0, 1, 0, 1},
     2,
     "Standard: Cat atc conatc. CAT!\n"},
    {"a literal dot is not a pattern",
     {".", ";", 0, 0, 0, 0, 0, 1},
     1,
     "Standard: Cat cat concat; CAT!\n"},
    {"no match", {"bird", "dog", 0, 0, 0, 0, 0, 1}, 0, "Standard: Cat cat concat. CAT!\n"},
};

INSTANTIATE_TEST_SUITE_P(Options, Replace, ::testing::ValuesIn(REPLACES));

TEST_F(DocumentTest, SearchSelectsTheNextMatchAndRepeatSearchGoesOn) {
  type("one two one two");
  ok("GOTOSTARTOFDOC");
  EXPECT_EQ(ok("SEARCH", {"two"}).number, 1);
  EXPECT_EQ(doc().anchor.offset, 4);
  ok("REPEATSEARCH");
  EXPECT_EQ(doc().anchor.offset, 12);
  // Both matches are behind the cursor and the search does not wrap to the start, so this returns
  // 0 without an error.
  EXPECT_EQ(ok("REPEATSEARCH").number, 0);
  EXPECT_EQ(ok("SEARCH", {"one", 1}).number, 1);  // backward
  EXPECT_EQ(doc().anchor.offset, 8);
  EXPECT_EQ(run("SEARCH", {"(", 0, 0, 0, 1}).error, 5);  // a pattern that does not compile
}

TEST_F(DocumentTest, AttributesWithoutSelectionApplyToWhatIsTypedNext) {
  type("a");
  ok("SETBOLD");  // omitted: TOGGLE
  type("b");
  // Bold is on from the toggle above and 2 turns it off, so c gets its size but no bold.
  ok("SETBOLD", {2});
  ok("SETSIZE", {14});
  type("c");
  ok("SELECTALL");
  // Colour is merged into what the characters have: b stays bold and c keeps size 14. The three
  // numbers print as hex pairs, so 255, 0, 16 gives FF0010.
  ok("SETCOLOR", {255, 0, 16});
  EXPECT_EQ(body(), "Standard: [color=#FF0010|a][bold,color=#FF0010|b][size=14,color=#FF0010|c]\n");
  ok("RESETATTRIBUTS");
  EXPECT_EQ(body(), "Standard: abc\n");
}

TEST_F(DocumentTest, ParagraphAttributesAndStyles) {
  type("Title\nText");
  ok("GOTOSTARTOFDOC");
  ok("SETPARAGRSTYLE", {"Heading 1"});
  ok("SETPARAGRADJUST", {2});
  ok("GOTOENDOFDOC");
  ok("SETLEFTRIGHTMARGIN", {500, 0, 250});
  ok("SETTAB", {0, 1000, 1});
  ok("SETPROPLINESPACE", {150});
  // Bold, size 16 and keepwithnext were not set by a command here; they come with the style
  // Heading 1, and the centring is added to them.
  EXPECT_EQ(body(),
            "Heading 1 {center,keepwithnext}: [bold,size=16|Title]\n"
            "Standard {indent=500/0/250,line=2:150,tabs=1000:1}: Text\n");
  EXPECT_EQ(ok("GETPARAGRSTYLECOUNT").number, 5);
  EXPECT_EQ(ok("GETPARAGRSTYLEAT", {2}).text, "Heading 1");
  // Positions count from 1, so with five styles 6 is past the end. The style made next takes that
  // place.
  EXPECT_EQ(run("GETPARAGRSTYLEAT", {6}).error, 9);
  ok("NEWSTYLEBYEXAMPLE");
  EXPECT_EQ(ok("GETPARAGRSTYLEAT", {6}).text, "Style 1");
  ok("NEWPAGESTYLE", {"Wide", "Standard"});
  // A page style's name can be used once; a second Wide is refused with 58.
  EXPECT_EQ(run("NEWPAGESTYLE", {"Wide"}).error, 58);
  ok("SETPAGESTYLELEFTRIGHTMARGIN", {1000, 1000, "Wide"});
  ok("SETPAGESTYLE", {"Wide"});
  EXPECT_NE(showDocument(doc()).find("pagestyle Wide: margins=1000/1000/2000/2000\n"),
            std::string::npos);
}

TEST_F(DocumentTest, TablesGrowShrinkAndTurnIntoText) {
  type("before\nafter");
  ok("GOTOSTARTOFDOC");
  ok("GOTOENDOFPARAGR");
  // One step right from the end of "before" is the start of "after", so the table goes between
  // them and leaves no empty paragraph.
  ok("GORIGHT");
  ok("INSERTTABLE", {2, 2});
  type("A1");
  ok("GOTOTABLECELL", {"B2"});
  type("B2");
  // The new row goes below the cursor's row and the cursor moves into it in the same column, which
  // is why C lands in B3.
  ok("INSERTTABLEROWS", {1, 1});
  type("C");
  EXPECT_EQ(body(),
            "Standard: before\n"
            "[Table1 A1] Standard: A1\n[Table1 B1] Standard:\n"
            "[Table1 A2] Standard:\n[Table1 B2] Standard: B2\n"
            "[Table1 A3] Standard:\n[Table1 B3] Standard: C\n"
            "Standard: after\n");
  EXPECT_EQ(run("INSERTTABLE").error, 5);  // no table inside a table
  // The cursor is still in row 3, so that row goes, and C with it.
  ok("DELETETABLEROWS");
  ok("CONVERTTABLETEXT", {";"});
  // A row becomes one paragraph with its cells joined by the separator, empty cells included: A1
  // beside an empty B1 gives "A1;".
  EXPECT_EQ(body(), "Standard: before\nStandard: A1;\nStandard: ;B2\nStandard: after\n");
  ok("CONVERTTABLETEXT", {";"});  // the selected rows back into a table
  // The rebuilt table gets a new name, Table2; Table1 is not taken up again.
  EXPECT_EQ(body(),
            "Standard: before\n[Table2 A1] Standard: A1\n[Table2 B1] Standard:\n"
            "[Table2 A2] Standard:\n[Table2 B2] Standard: B2\nStandard: after\n");
  ok("SELECTALL");
  ok("DELETE");  // across cells: their text goes, the table stays
  EXPECT_EQ(body(),
            "Standard:\n[Table2 A1] Standard:\n[Table2 B1] Standard:\n[Table2 A2] Standard:\n"
            "[Table2 B2] Standard:\nStandard:\n");
}

TEST_F(DocumentTest, FieldsBookmarksFootnotesAndInfo) {
  ok("SETDOCINFO", {3, "Ann"});
  EXPECT_EQ(ok("GETDOCINFO", {3}).text, "Ann");
  ok("SETUSERFIELDVALUE", {"Customer", "Smith"});
  type("Dear ");
  ok("INSERTFIELD", {20, 0, "Customer"});
  type(" by ");
  ok("INSERTFIELD", {18, 3});  // document info: author
  type(", page ");
  ok("INSERTFIELD", {5});
  ok("INSERTBOOKMARK", {"here"});
  ok("INSERTFOOTNOTE", {"a note"});
  // This comes after the field was inserted. The field shows the variable's present value, so the
  // body reads Jones, not Smith.
  ok("SETUSERFIELDVALUE", {"Customer", "Jones"});
  EXPECT_EQ(body(),
            "Standard: Dear {field user Customer \"Jones\"} by {field docinfo \"Ann\"}, page "
            "{field pagenumber \"1\"}{footnote \"a note\"}\n");
  ok("GOTOSTARTOFDOC");
  ok("GOTOPOS", {"here"});
  // A field takes one character position however long its text is: 5 for "Dear ", 1, 4 for " by ",
  // 1, 7 for ", page " and 1 make 19.
  EXPECT_EQ(doc().cursor.offset, 19);  // the footnote typed there went after it
  ok("SELECTALL");
  EXPECT_EQ(selected(), "Dear Jones by Ann, page 1");
  EXPECT_EQ(ok("GETUSERFIELDAT", {1}).text, "Customer");
  EXPECT_EQ(run("GETUSERFIELDVALUE", {"nobody"}).error, 5);
}

TEST_F(DocumentTest, BasicStringsCrossAsWindows1252) {
  std::vector<CommandArg> text = {CommandArg::of(std::string("gr\xFC\xDF \x80"))};
  // Converts strings from Windows-1252 on the way in, and the result back on the way out below:
  // byte FC is stored as C3 BC. Plain `call` takes UTF-8.
  host.callWindows1252(1331, text);  // INSERTSTRING
  // Characters Windows-1252 lacks stay in the document and read as '?'.
  host.call(1331, {CommandArg::of(std::string(" \xCE\xA9"))});
  EXPECT_EQ(body(), "Standard: gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xCE\xA9\n");
  host.call(1119, {});  // SELECTALL
  EXPECT_EQ(host.callWindows1252(2000, {}).text, "gr\xFC\xDF \x80 ?");
}

TEST(Formats, TextRoundTripAndWriters) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "mirel_document_formats";
  std::filesystem::create_directories(dir);
  std::string txt = (dir / "in.txt").string();
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before OPENFILE reads it. The first line ends in CR LF and the second in LF; the save
  // below writes CR LF for both.
  std::ofstream(txt, std::ios::binary) << "\xEF\xBB\xBFline one\r\nline <two> & *three*\n";
  DocumentHost host(fixedSettings());
  EXPECT_EQ(host.call(1007, {CommandArg::of(txt)}).number, 1);  // OPENFILE
  EXPECT_EQ(host.current().paragraphs.size(), 2u);
  std::string out = (dir / "out.txt").string();
  EXPECT_EQ(host.call(1012, {CommandArg::of(out)}).number, 1);  // SAVEFILEAS
  std::ifstream back(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  // Written back the way it was read: byte order mark and CR LF kept.
  EXPECT_EQ(text, "\xEF\xBB\xBFline one\r\nline <two> & *three*\r\n");
  std::string html;
  formats::writeHtml(host.current(), html);
  EXPECT_NE(html.find("<p>line &lt;two&gt; &amp; *three*</p>"), std::string::npos);
  std::string md;
  formats::writeMarkdown(host.current(), md);
  // Markdown escapes < and * but leaves > and & as they are, and puts an empty line between
  // paragraphs.
  EXPECT_EQ(md, "line one\n\nline \\<two\\> & \\*three\\*\n");
  // A file that is not there: status 0 and the code for GETERRORCODE.
  EXPECT_EQ(host.call(1007, {CommandArg::of((dir / "missing.txt").string())}).number, 0);
  EXPECT_EQ(host.call(2026, {}).number, 53);
  EXPECT_EQ(host.call(1012, {CommandArg::of((dir / "no/such/dir/x.txt").string())}).number, 0);
  EXPECT_EQ(host.call(1012, {CommandArg::of((dir / "x.rtf").string())}).number, 0);
  // GETERRORCODE tells of the latest failure, here the .rtf save.
  EXPECT_EQ(host.call(2026, {}).number, 73);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirel::document::testing
