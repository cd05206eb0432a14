// What opening and saving a text file keeps, and the commands that must not
// lose a document's changes or attributes without saying so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/error_codes.h"
#include "host/formats/format.h"
#include "tests/document/document_fixture.h"

namespace mirel::document::testing {
namespace {

// Checks that a text file opened and saved keeps its encoding, byte order mark and line ends, and
// that closing or formatting a document does not lose work silently. The file tests put exact
// bytes in a directory of their own or hand them straight to the reader, then compare the document
// shown and the bytes written back. Streams are opened in binary mode so that no line end is
// translated on the way. The last test uses no files: it fills the attribute pool and expects the
// command to fail.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TextFiles : public DocumentTest {
 protected:
  TextFiles() {
    // The test's name keeps the directories of two tests apart. current_test_info() is null while
    // no test runs, but a fixture is constructed as part of its test.
    dir = std::filesystem::temp_directory_path() /
          ("mirel_text_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  // A failed ASSERT only returns from the test body, so the directory is removed then too.
  ~TextFiles() override { std::filesystem::remove_all(dir); }
  std::string file(const std::string& name, const std::string& bytes) {
    std::string path = (dir / name).string();
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir;
};

struct RoundTrip {
  const char* what;
  const char* bytes;
  const char* body;  // the document as shown
};

// Bytes that are not valid UTF-8 are read as Windows-1252: 80 becomes the euro sign, and 81, which
// that set leaves undefined, becomes U+0081 and can be written back. Some literals are split
// because a hex escape takes in all hex digits that follow it: \xDF with an e behind it would be
// one longer escape.
const RoundTrip ROUND_TRIPS[] = {
    {"UTF-8 with LF", "gr\xC3\xBC\xC3\x9F \xE2\x86\x92 x\nzwei\n",
     "Standard: gr\xC3\xBC\xC3\x9F \xE2\x86\x92 x\nStandard: zwei\n"},
    {"UTF-8, byte order mark, CR LF",
     "\xEF\xBB\xBF"
     "eins\r\nzwei\r\n",
     "Standard: eins\nStandard: zwei\n"},
    {"Windows-1252 (not UTF-8)", "gr\xFC\xDF \x80 \x93quote\x94 \x81\n",
     "Standard: gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xE2\x80\x9Cquote\xE2\x80\x9D \xC2\x81\n"},
    {"Windows-1252 with CR LF",
     "Stra\xDF"
     "e\r\n\xC4rger\r\n",
     "Standard: Stra\xC3\x9F"
     "e\nStandard: \xC3\x84rger\n"},
    {"no final line end", "one\ntwo", "Standard: one\nStandard: two\n"},
    {"empty lines", "\n\nthree\n\n", "Standard:\nStandard:\nStandard: three\nStandard:\n"},
    {"UTF-8 of one, two, three and four bytes on a line",
     "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\nplain\n",
     "Standard: a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\nStandard: plain\n"},
    {"Windows-1252 Latin-1 only", "\xE9t\xE9\n", "Standard: \xC3\xA9t\xC3\xA9\n"},
};

TEST_F(TextFiles, OpenThenSaveKeepsTheBytes) {
  for (const RoundTrip& c : ROUND_TRIPS) {
    SCOPED_TRACE(c.what);
    std::string path = file("in.txt", c.bytes);
    // One host serves all cases. ASSERT ends the test here, since after a failed open there is no
    // new document to compare.
    ASSERT_EQ(host.call(1007, {CommandArg::of(path)}).number, 1);  // OPENFILE
    EXPECT_EQ(body(), c.body);
    std::string out = (dir / "out.txt").string();
    ASSERT_EQ(host.call(1012, {CommandArg::of(out)}).number, 1);  // SAVEFILEAS
    std::string expected = c.bytes;
    // Of these cases only "one\ntwo" needs it. back() requires a character, so a case with empty
    // bytes cannot be added to the table as it stands.
    if (expected.back() != '\n') expected += '\n';  // a last line gets its end
    EXPECT_EQ(readBytes(out), expected);
  }
}

TEST_F(TextFiles, OneLineEndEndsTheLastParagraphAndCrLfCrAndLfEndLines) {
  struct Case {
    const char* bytes;
    const char* body;
  };
  // CR LF is one line end but LF CR is two, so "a\n\r" has an empty second paragraph. Empty input
  // and a lone byte order mark still give one paragraph.
  const Case cases[] = {
      {"a\rb\r\nc\nd", "Standard: a\nStandard: b\nStandard: c\nStandard: d\n"},
      {"a\r", "Standard: a\n"},
      {"a\n\r", "Standard: a\nStandard:\n"},
      {"", "Standard:\n"},
      {"\xEF\xBB\xBF", "Standard:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Document read;
    ASSERT_EQ(formats::readText(c.bytes, read), 0);
    std::string shown = showDocument(read);
    // The same cut as in body(), which shows only the host's document.
    EXPECT_EQ(shown.substr(shown.find("---\n") + 4), c.body);
  }
}

TEST_F(TextFiles, ALargeTextTakesLittleMoreThanItsBytes) {
  std::string text;
  // Lines with an even number end in 95 spaces, so the comparison at the end also proves that
  // trailing spaces are kept.
  for (int i = 0; i < 20000; ++i)
    text += "line " + std::to_string(i) + std::string(95, i % 2 ? 'x' : ' ') + "\n";
  Document read;
  ASSERT_EQ(formats::readText(text, read), 0);
  ASSERT_EQ(read.paragraphs.size(), 20000u);
  size_t bytes = read.paragraphs.capacity() * sizeof(Paragraph);
  // The line above has already counted the Paragraph objects, spare capacity included, so their
  // size is taken off here.
  for (const Paragraph& p : read.paragraphs) bytes += p.heapBytes() - sizeof(Paragraph);
  // The text is 2,108,890 bytes, about 105 a line, which allows some 316 bytes for each paragraph.
  EXPECT_LE(bytes, 3 * text.size());
  std::string written;
  ASSERT_EQ(formats::writeText(read, written), 0);
  EXPECT_EQ(written, text);
}

TEST_F(TextFiles, AWindows1252FileGivenCharactersItLacksIsSavedAsUtf8) {
  std::string path = file("in.txt", "caf\xE9\n");
  ASSERT_EQ(host.call(1007, {CommandArg::of(path)}).number, 1);
  ok("GOTOENDOFDOC");
  host.call(1331, {CommandArg::of(std::string(" \xCE\xA9"))});  // INSERTSTRING, UTF-8
  ASSERT_EQ(host.call(1013, {}).number, 1);                     // SAVEFILE
  // The encoding holds for the whole file: the accented letter read from the single byte E9 is now
  // written as C3 A9.
  EXPECT_EQ(readBytes(path), "caf\xC3\xA9 \xCE\xA9\n");
}

TEST_F(TextFiles, CloseFileRefusesADocumentWithChangesNotSaved) {
  std::string path = file("letter.txt", "Dear Sir\n");
  ASSERT_EQ(host.call(1007, {CommandArg::of(path)}).number, 1);
  type("Hello. ");
  CommandResult r = ok("CLOSEFILE");
  // A refusal is the status 0 and not an error of the call, so `ok` passes; the reason is left for
  // GETERRORCODE.
  EXPECT_EQ(r.number, 0);
  EXPECT_EQ(ok("GETERRORCODE").number, ERR_ILLEGAL_CALL);
  EXPECT_EQ(doc().title, "letter.txt");  // still open, changes and all
  EXPECT_EQ(body(), "Standard: Hello. Dear Sir\n");
  // Saved, it closes.
  EXPECT_EQ(ok("SAVEFILE").number, 1);
  EXPECT_EQ(ok("CLOSEFILE").number, 1);
  EXPECT_EQ(ok("GETERRORCODE").number, 0);
  EXPECT_EQ(readBytes(path), "Hello. Dear Sir\n");
  // Changes given up with UNDOTOLASTVERSION let it close too.
  ASSERT_EQ(host.call(1007, {CommandArg::of(path)}).number, 1);
  type("x");
  ok("UNDOTOLASTVERSION");
  EXPECT_EQ(ok("CLOSEFILE").number, 1);
}

TEST_F(DocumentTest, AFullAttributePoolFailsTheCommandAndChangesNothing) {
  type("abc");
  // Fill the pool to its 16-bit limit with combinations no text uses.
  CharAttrs a;
  // The added entries differ only in colour and none is bold, so SETBOLD finds none to reuse, and
  // at 65,535 entries it cannot add one.
  for (int i = int(doc().attrPool.size()); i < 0xFFFF; ++i) {
    a.color = i;
    doc().attrPool.push_back(a);
  }
  ok("SELECTALL");
  std::string before = showDocument(doc());
  CommandResult r = run("SETBOLD", {1});
  EXPECT_EQ(r.error, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(showDocument(doc()), before);
  EXPECT_EQ(ok("GETERRORCODE").number, ERR_OUT_OF_MEMORY);
  // What the pool already holds still works.
  doc().attrPool[5] = CharAttrs{};
  doc().attrPool[5].italic = true;
  ok("SETITALIC", {1});
  EXPECT_EQ(body(), "Standard: [italic|abc]\n");
}

}  // namespace
}  // namespace mirel::document::testing
