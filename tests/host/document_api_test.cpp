// The document host of the C interface (mirel.h): documents opened from
// files and from memory, macros run on them, read back and saved; the
// count and the current document; a command callback that answers some
// commands and hands the rest on; and every call with a bad handle or a
// file that cannot be used, which leaves the documents as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/embed/mirel.h"
#include "host/embed/mirel_embed.h"

namespace {

namespace fs = std::filesystem;

// Drives the document host the way an embedding program would: open documents, compile a macro,
// attach the documents, run, then read back or save. The fixture gives each test its own host and
// folder, and its macro() does the compiling and attaching. Small helpers copy the host's answers
// into strings for comparison. Error codes are compared as plain numbers, since they are what a
// caller gets back. The tests at the end cover null handles and the C++ layer, which makes its own
// objects instead of using the fixture.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A failed call is noted without ending the test, and a null pointer becomes an empty string, so
// the result can be compared either way.
std::string textOf(mirel_document_host* documents) {
  const char* text = nullptr;
  EXPECT_EQ(mirel_document_text(documents, &text), 0);
  return text ? text : "";
}

// This listing also carries the title, the cursor or selection and the formats, as in "[bold|Hello
// Grüße]", so comparing two of them catches changes that the plain text would hide.
std::string shownOf(mirel_document_host* documents) {
  const char* text = nullptr;
  EXPECT_EQ(mirel_document_show(documents, &text), 0);
  return text ? text : "";
}

std::string titleOf(mirel_document_host* documents) {
  const char* title = nullptr;
  EXPECT_EQ(mirel_document_title(documents, &title), 0);
  return title ? title : "";
}

// The context must be the std::string handed to mirel_compile. Each diagnostic adds a line such as
// "13@2 text", code before line, which macro() prints when the compile fails.
void collect(void* context, int code, int line, int, const char* text) {
  static_cast<std::string*>(context)->append(std::to_string(code) + "@" + std::to_string(line) +
                                             " " + text + "\n");
}

// gtest builds a new fixture for each test, so no document or program carries over. Tests leave
// closing to the destructor; one that closes the host itself must set the member to null.
class DocumentApi : public ::testing::Test {
 protected:
  DocumentApi() {
    // The test's name is part of the folder's name, so tests that run at the same time do not
    // write into each other's files.
    dir = fs::temp_directory_path() /
          ("mirel_document_api_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  ~DocumentApi() override {
    for (mirel_program* p : programs) mirel_close(p);
    mirel_document_host_close(documents);
    fs::remove_all(dir);
  }
  // A program compiled from `source` with the documents attached.
  mirel_program* macro(const std::string& source) {
    std::string diagnostics;
    mirel_program* p = mirel_compile("macro.bas", source.c_str(), collect, &diagnostics);
    // ASSERT_NE cannot be used in a function that returns a value, hence the separate null check.
    // A caller that goes on with the null gets 5 or another failure from its next call.
    EXPECT_NE(p, nullptr) << diagnostics;
    if (!p) return nullptr;
    // Stored before attaching, so the destructor closes the program even if mirel_set_documents
    // fails.
    programs.push_back(p);
    EXPECT_EQ(mirel_set_documents(p, documents), 0);
    return p;
  }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps line ends as given, which the test with "\r\n" depends on. The temporary
    // stream closes the file at the end of the statement, so the host can read it straight away.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
  // Created before the constructor's body runs. Zero for both sizes leaves a short line unwrapped,
  // as the layout test shows with 14 characters.
  mirel_document_host* documents = mirel_document_host_new(0, 0);
  std::vector<mirel_program*> programs;
};

TEST_F(DocumentApi, AMacroEditsATextFromMemory) {
  ASSERT_NE(documents, nullptr);
  ASSERT_EQ(mirel_document_open_text(documents, "draft", "Hello world\nsecond line\n"), 0);
  EXPECT_EQ(mirel_document_count(documents), 1);  // in place of "Untitled 1"
  EXPECT_EQ(titleOf(documents), "draft");
  mirel_program* p = macro(
      "N% = REPLACE(\"world\", \"Grüße\")\n"
      "GOTOSTARTOFDOC\n"
      "GOTOENDOFPARAGR 1\n"
      "SETBOLD 1\n"
      "FIRST$ = GETSELECTEDTEXT()\n");
  ASSERT_EQ(mirel_run(p), 0) << mirel_error_text(p);
  double replaced = 0;
  ASSERT_EQ(mirel_get_number(p, "N%", &replaced), 0);
  EXPECT_EQ(replaced, 1);
  const char* first = nullptr;
  ASSERT_EQ(mirel_get_text(p, "FIRST$", &first), 0);
  EXPECT_STREQ(first, "Hello Grüße");
  EXPECT_EQ(textOf(documents), "Hello Grüße\nsecond line\n");
  // "Hello Grüße" takes 13 bytes in UTF-8 but has 11 characters, so the end at 1:11 shows that
  // columns count characters.
  EXPECT_EQ(shownOf(documents),
            "document: draft\n"
            "selection: 1:0-1:11\n"
            "---\n"
            "Standard: [bold|Hello Grüße]\n"
            "Standard: second line\n");
  // A second run goes on with the same document.
  mirel_program* again = macro("GOTOENDOFDOC\nINSERTSTRING \"!\"\n");
  ASSERT_EQ(mirel_run(again), 0);
  // The "!" lands before the last line break: the end of the document is the end of its last
  // paragraph, not an empty line after it.
  EXPECT_EQ(textOf(documents), "Hello Grüße\nsecond line!\n");
}

TEST_F(DocumentApi, OpensFilesByTheirExtension) {
  write("plain.txt", "one\r\ntwo\r\n");
  // In UTF-8 the byte C4 needs a continuation byte after it, and "r" is none. The upper-case
  // extension checks that case does not matter.
  write("notes.TXT", "\xC4rger\n");  // not UTF-8: Windows-1252
  ASSERT_EQ(mirel_document_open(documents, path("plain.txt").c_str()), 0);
  EXPECT_EQ(mirel_document_count(documents), 1);
  EXPECT_EQ(titleOf(documents), "plain.txt");
  EXPECT_EQ(textOf(documents), "one\ntwo\n");  // read back with LF, whatever the file had
  ASSERT_EQ(mirel_document_open(documents, path("notes.TXT").c_str()), 0);
  EXPECT_EQ(mirel_document_count(documents), 2);
  EXPECT_EQ(mirel_document_current(documents), 1);
  EXPECT_EQ(textOf(documents), "Ärger\n");
  // Saved as ODT and DOCX and opened again, the text is the same.
  for (const char* name : {"copy.odt", "copy.docx"}) {
    SCOPED_TRACE(name);
    // Each pass ends with the document from memory as the current one, so the pass has to go back
    // to index 0, whose text is the one to be saved.
    ASSERT_EQ(mirel_document_select(documents, 0), 0);
    ASSERT_EQ(mirel_document_save(documents, path(name).c_str()), 0);
    EXPECT_EQ(titleOf(documents), name);
    ASSERT_EQ(mirel_document_open(documents, path(name).c_str()), 0);
    EXPECT_EQ(textOf(documents), "one\ntwo\n");
    std::string bytes = readFile(path(name));
    // name + 5 skips "copy.", so "copy.odt" gives "memory.odt". The extension has to stay, because
    // open_bytes gets the format from the name.
    std::string inMemory = std::string("memory.") + (name + 5);
    ASSERT_EQ(mirel_document_open_bytes(documents, inMemory.c_str(), bytes.data(), bytes.size()),
              0);
    EXPECT_EQ(titleOf(documents), inMemory);
    EXPECT_EQ(textOf(documents), "one\ntwo\n");
    EXPECT_EQ(mirel_document_save(documents, nullptr), 5);  // from memory: no file
  }
}

TEST_F(DocumentApi, WhatCannotBeOpenedLeavesTheDocumentsAsTheyWere) {
  ASSERT_EQ(mirel_document_open_text(documents, nullptr, "kept\n"), 0);
  write("broken.odt", "no zip at all");
  // Starts with the signature of a zip entry, unlike broken.odt, and still has to end in the same
  // 104.
  write("broken.docx", "PK\x03\x04 truncated");
  write("page.html", "<p>x</p>");
  // A folder whose name has a good extension: it exists, so the answer is 57 and not 53.
  fs::create_directories(dir / "folder.txt");
  // data.xyz is never created, yet it expects 73 and not 53: the extension is judged before the
  // file is looked for. missing.txt has a known extension and so gets as far as 53.
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {path("missing.txt"), 53},    {path("broken.odt"), 104}, {path("broken.docx"), 104},
      {path("page.html"), 73},      {path("data.xyz"), 73},    {path("folder.txt"), 57},
      {path("none/inner.txt"), 53},
  };
  // Taken once before the loop, so damage done by one case also shows in the cases after it.
  std::string before = shownOf(documents);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(mirel_document_open(documents, c.path.c_str()), c.code);
    EXPECT_EQ(mirel_document_count(documents), 1);
    EXPECT_EQ(shownOf(documents), before);
  }
  const char garbage[] = "PK not really";
  // sizeof counts the closing zero byte too, 14 bytes here.
  EXPECT_EQ(mirel_document_open_bytes(documents, "x.docx", garbage, sizeof garbage), 104);
  EXPECT_EQ(mirel_document_open_bytes(documents, "x.md", garbage, sizeof garbage), 73);
  // A null buffer with a length of 3 is a bad argument, although the name alone would be fine.
  EXPECT_EQ(mirel_document_open_bytes(documents, "x.txt", nullptr, 3), 5);
  EXPECT_EQ(mirel_document_open(documents, nullptr), 5);
  EXPECT_EQ(mirel_document_count(documents), 1);
  EXPECT_EQ(shownOf(documents), before);
}

TEST_F(DocumentApi, TheCurrentDocumentIsTheOneMacrosActOn) {
  ASSERT_EQ(mirel_document_open_text(documents, "first", "1\n"), 0);
  ASSERT_EQ(mirel_document_open_text(documents, "second", "2\n"), 0);
  ASSERT_EQ(mirel_document_open_text(documents, nullptr, "3\n"), 0);
  EXPECT_EQ(mirel_document_count(documents), 3);
  EXPECT_EQ(mirel_document_current(documents), 2);
  EXPECT_EQ(titleOf(documents), "Untitled 1");  // "Untitled 1" itself made way for "first"
  // Three documents have the indexes 0 to 2, so 3 is the first one past the end. A refused select
  // must leave the current document alone, which the next line checks.
  for (int outside : {3, -1, 1000}) EXPECT_EQ(mirel_document_select(documents, outside), 9);
  EXPECT_EQ(mirel_document_current(documents), 2);
  ASSERT_EQ(mirel_document_select(documents, 0), 0);
  mirel_program* p = macro("INSERTSTRING \"x\"\nNEWFILE\n");
  ASSERT_EQ(mirel_run(p), 0);
  // The macro typed into the current one and made a fourth, now current.
  EXPECT_EQ(mirel_document_count(documents), 4);
  // NEWFILE moves the current document away from the one the macro started in, so "x1" can be read
  // only after selecting index 0 again.
  EXPECT_EQ(mirel_document_current(documents), 3);
  // The third document still holds the title "Untitled 1", so the new one gets the next number.
  EXPECT_EQ(titleOf(documents), "Untitled 2");
  ASSERT_EQ(mirel_document_select(documents, 0), 0);
  EXPECT_EQ(textOf(documents), "x1\n");
  ASSERT_EQ(mirel_document_select(documents, 1), 0);
  EXPECT_EQ(textOf(documents), "2\n");
}

TEST_F(DocumentApi, SavesInTheFormatOfTheExtension) {
  ASSERT_EQ(mirel_document_open_text(documents, nullptr, "Title\nbody\n"), 0);
  EXPECT_EQ(mirel_document_save(documents, nullptr), 5);  // no file yet
  EXPECT_EQ(mirel_document_save(documents, ""), 5);
  struct Case {
    const char* name;
    int code;
    const char* contains;  // what the file holds
  } cases[] = {
      {"out.txt", 0, "Title\nbody\n"}, {"out.md", 0, "body"},
      {"out.html", 0, "<p>body</p>"},  {"out.xyz", 73, nullptr},
      {"none/out.txt", 53, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew in each pass, because a save that works renames the document: when out.xyz fails,
    // the title has to stay "out.html".
    std::string before = titleOf(documents);
    EXPECT_EQ(mirel_document_save(documents, path(c.name).c_str()), c.code);
    if (c.code) {
      EXPECT_EQ(titleOf(documents), before);  // keeps its file
      // A refused save must not leave an empty or partial file behind.
      EXPECT_FALSE(fs::exists(path(c.name)));
      continue;
    }
    EXPECT_EQ(titleOf(documents), c.name);
    // Looking for a part is enough, since a format may put markup of its own around the text.
    EXPECT_NE(readFile(path(c.name)).find(c.contains), std::string::npos) << readFile(path(c.name));
  }
  // Saved to its file: the last one that worked.
  mirel_program* p = macro("GOTOENDOFDOC\nINSERTSTRING \" end\"\n");
  ASSERT_EQ(mirel_run(p), 0);
  // The document's file is out.html here, from the last row that worked. Naming out.txt makes that
  // its file again, which the save without a path below relies on.
  ASSERT_EQ(mirel_document_save(documents, path("out.txt").c_str()), 0);
  // The same program runs twice on one document, so " end" is added twice; the file has the second
  // one only if the save with null went to out.txt.
  ASSERT_EQ(mirel_run(p), 0);
  ASSERT_EQ(mirel_document_save(documents, nullptr), 0);
  EXPECT_EQ(readFile(path("out.txt")), "Title\nbody end end\n");
}

TEST_F(DocumentApi, LineWidthAndPageLinesSetTheLayout) {
  struct Case {
    // 32767 is accepted for both sizes, while -1 and 32768 give no host.
    int width, lines;
    bool made;
    // At width 10 the first line holds "aaaa bbbb " with its blank, ten characters, and the end of
    // a wrapped line lies before its last character: 9. At width 5 it holds "aaaa ", which gives
    // 4. Unwrapped, the end is after the 14 characters.
    double column;  // GETCURSORXPOS at the end of the first line
  } cases[] = {
      {0, 0, true, 14},  {10, 0, true, 9},     {5, 2, true, 4},
      {-1, 0, false, 0}, {0, 32768, false, 0}, {32767, 32767, true, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.lines));
    // Each case needs a layout of its own, so the fixture's host is not used and the loop closes
    // what it makes.
    mirel_document_host* host = mirel_document_host_new(c.width, c.lines);
    EXPECT_EQ(host != nullptr, c.made);
    if (!host) continue;
    ASSERT_EQ(mirel_document_open_text(host, nullptr, "aaaa bbbb cccc\n"), 0);
    mirel_program* p =
        mirel_compile("x.bas", "GOTOENDOFLINE\nX& = GETCURSORXPOS()\n", nullptr, nullptr);
    ASSERT_EQ(mirel_set_documents(p, host), 0);
    ASSERT_EQ(mirel_run(p), 0);
    // The macro cannot give -1 as a column, so a read that failed does not pass for an answer.
    double column = -1;
    EXPECT_EQ(mirel_get_number(p, "X&", &column), 0);
    EXPECT_EQ(column, c.column);
    mirel_close(p);
    mirel_document_host_close(host);
  }
}

// The callback answers GETUSERFIELDVALUE and SETSIZE itself and hands the
// rest on; every command it sees is noted.
struct Answers {
  // Command numbers in the order of the calls, each with a blank after it, so one string
  // comparison checks both order and count.
  std::string seen;
};

// The return value decides what happens next: 0 means the command is answered, MIREL_NOT_HANDLED
// passes it to the document host, and another code such as 5 is raised in the program as an error.
int answerSome(void* context, int number, mirel_command* call) {
  auto* answers = static_cast<Answers*>(context);
  answers->seen += std::to_string(number) + " ";
  if (number == 2020) {  // GETUSERFIELDVALUE
    mirel_command_return_text(call, (std::string("<") + mirel_command_text(call, 0) + ">").c_str());
    return 0;
  }
  // Sizes up to 72 are accepted, so SETSIZE 12 succeeds and SETSIZE 100 sends the macro to its
  // error handler.
  if (number == 1402) return mirel_command_number(call, 0) > 72 ? 5 : 0;  // SETSIZE
  mirel_command_return_number(call, 99);  // ignored: the document host answers
  return MIREL_NOT_HANDLED;
}

TEST_F(DocumentApi, ACallbackAnswersFirstAndHandsTheRestOn) {
  ASSERT_EQ(mirel_document_open_text(documents, nullptr, "text\n"), 0);
  Answers answers;
  mirel_program* p = macro(
      "ON ERROR GOTO Failed\n"
      "INSERTSTRING GETUSERFIELDVALUE(\"Name\")\n"
      "SETSIZE 12\n"
      "SETSIZE 100\n"
      "N% = SEARCH(\"text\")\n"
      "END\n"
      "Failed:\n"
      "CODE% = ERR\n"
      "RESUME NEXT\n");
  mirel_set_commands(p, answerSome, &answers);
  ASSERT_EQ(mirel_run(p), 0) << mirel_error_text(p);
  // 2020 comes before 1331 because INSERTSTRING's argument is worked out first. Both SETSIZE calls
  // appear, and 1117 for SEARCH shows that RESUME NEXT went on after the error.
  EXPECT_EQ(answers.seen, "2020 1331 1402 1402 1117 ");
  double code = 0, found = 0;
  EXPECT_EQ(mirel_get_number(p, "CODE%", &code), 0);
  EXPECT_EQ(code, 5);  // the callback's error for SETSIZE 100
  EXPECT_EQ(mirel_get_number(p, "N%", &found), 0);
  EXPECT_EQ(found, 1);  // the document host's count, not the callback's 99
  EXPECT_EQ(textOf(documents), "<Name>text\n");
  EXPECT_EQ(shownOf(documents).find("size="), std::string::npos);  // SETSIZE never got there

  // Without a document host, a command handed on does nothing and gives
  // nothing.
  ASSERT_EQ(mirel_set_documents(p, nullptr), 0);
  answers.seen.clear();
  // The callback stays set for this run and still answers GETUSERFIELDVALUE; INSERTSTRING and
  // SEARCH now have nobody behind it.
  ASSERT_EQ(mirel_run(p), 0);
  EXPECT_EQ(mirel_get_number(p, "N%", &found), 0);
  EXPECT_EQ(found, 0);
  // Detaching did not close the host: its text is still readable, and the second run added nothing
  // to it.
  EXPECT_EQ(textOf(documents), "<Name>text\n");
}

TEST_F(DocumentApi, AProgramKeepsItsDocumentsWhenTheHandleIsClosed) {
  ASSERT_EQ(mirel_document_open_text(documents, nullptr, "abc\n"), 0);
  mirel_program* p = macro("GOTOENDOFPARAGR 1\nT$ = GETSELECTEDTEXT()\nDELETE\n");
  // This gives up the test's handle only. The attached program keeps the documents alive, and
  // since the host can no longer be asked, the result is read from T$.
  mirel_document_host_close(documents);
  // Otherwise the destructor would close the same handle a second time.
  documents = nullptr;
  ASSERT_EQ(mirel_run(p), 0);
  const char* text = nullptr;
  ASSERT_EQ(mirel_get_text(p, "T$", &text), 0);
  EXPECT_STREQ(text, "abc");
}

// The output callback of a run tries to attach another host.
struct Attempt {
  mirel_program* program;
  mirel_document_host* other;
  // Not a code the test expects, so a callback that was never called shows up as a failure.
  int code = -1;
};

// Runs from inside PRINT, which is while mirel_run is still at work on the program.
void attachWhileRunning(void* context, const char*, size_t) {
  auto* attempt = static_cast<Attempt*>(context);
  attempt->code = mirel_set_documents(attempt->program, attempt->other);
}

TEST_F(DocumentApi, DocumentsAreNotSwappedDuringARun) {
  mirel_document_host* other = mirel_document_host_new(0, 0);
  // PRINT comes first, so the swap is tried while an edit is still to come; had it worked, "here"
  // would be in the other host.
  mirel_program* p = macro("PRINT \"x\"\nINSERTSTRING \"here\"\n");
  Attempt attempt{p, other};
  mirel_set_output(p, attachWhileRunning, &attempt);
  ASSERT_EQ(mirel_run(p), 0);
  EXPECT_EQ(attempt.code, 5);
  EXPECT_EQ(textOf(documents), "here\n");
  // A new host has one empty paragraph, which reads as a single line break.
  EXPECT_EQ(textOf(other), "\n");
  mirel_document_host_close(other);
}

TEST_F(DocumentApi, ANullHandleIsRefused) {
  // Starts as some other text, so the check below sees that the refused calls really reset the
  // pointer.
  const char* text = "unchanged";
  EXPECT_EQ(mirel_document_open(nullptr, "x.txt"), 5);
  EXPECT_EQ(mirel_document_open_text(nullptr, "t", "x"), 5);
  EXPECT_EQ(mirel_document_open_bytes(nullptr, "x.txt", "x", 1), 5);
  // These two return no error code, so a null host reads as no documents and as the index -1.
  EXPECT_EQ(mirel_document_count(nullptr), 0);
  EXPECT_EQ(mirel_document_current(nullptr), -1);
  EXPECT_EQ(mirel_document_select(nullptr, 0), 5);
  EXPECT_EQ(mirel_document_title(nullptr, &text), 5);
  EXPECT_EQ(mirel_document_text(nullptr, &text), 5);
  EXPECT_EQ(mirel_document_show(nullptr, &text), 5);
  EXPECT_STREQ(text, "");  // never left pointing at nothing
  EXPECT_EQ(mirel_document_save(nullptr, "x.txt"), 5);
  EXPECT_EQ(mirel_set_documents(nullptr, documents), 5);
  EXPECT_EQ(mirel_document_title(documents, nullptr), 5);
  EXPECT_EQ(mirel_document_text(documents, nullptr), 5);
  EXPECT_EQ(mirel_document_show(documents, nullptr), 5);
  EXPECT_EQ(mirel_document_open_bytes(documents, nullptr, "x", 1), 5);
  mirel_document_host_close(nullptr);
  // The refused save named a relative path, so a stray file would appear in the working directory.
  EXPECT_FALSE(fs::exists("x.txt"));
}

// The C++ layer: a handler that answers SETSIZE and hands on the rest.
class SizeOnly : public mirel::embed::CommandHandler {
 public:
  // Returning 0 keeps SETSIZE away from the documents, while REPLACE goes on to them through
  // notHandled.
  int call(int number, const mirel::embed::CommandArguments& arguments, double&) override {
    if (number != 1402) return notHandled;
    size = arguments.number(0);
    return 0;
  }
  double size = 0;
};

// run() needs a console even for a program that prints nothing.
class Silent : public mirel::embed::Console {
 public:
  void write(std::string_view) override {}
};

TEST(DocumentApiCpp, DocumentsThroughTheLayer) {
  EXPECT_EQ(mirel::embed::Documents::create(-1), nullptr);
  auto documents = mirel::embed::Documents::create(20);
  ASSERT_NE(documents, nullptr);
  ASSERT_EQ(documents->openText("memo", "one two\n"), 0);
  std::vector<mirel::embed::Diagnostic> diagnostics;
  auto program = mirel::embed::Program::compile(
      "m.bas", "SETSIZE 14\nN% = REPLACE(\"two\", \"three\")\n", diagnostics);
  ASSERT_NE(program, nullptr);
  ASSERT_EQ(program->attach(documents.get()), 0);
  SizeOnly handler;
  Silent console;
  ASSERT_EQ(program->run(console, &handler), 0) << program->errorText();
  EXPECT_EQ(handler.size, 14);
  EXPECT_EQ(documents->text(), "one three\n");
  EXPECT_EQ(documents->title(), "memo");
  EXPECT_EQ(documents->count(), 1);
  EXPECT_EQ(documents->current(), 0);
  EXPECT_EQ(documents->select(1), 9);
  EXPECT_EQ(documents->save(), 5);  // no file
  EXPECT_EQ(documents->open("/nonexistent/x.txt"), 53);
  EXPECT_EQ(documents->openBytes("memo.txt", "a\nb"), 0);
  // Only openBytes added a document: the failed open before it left the count at 1, and "memo" was
  // not replaced because it is no untouched first document.
  EXPECT_EQ(documents->count(), 2);
  // "a\nb" has no line break at its end and still gives two paragraphs. The cursor of a newly
  // opened document is at its start.
  EXPECT_EQ(documents->shown(), "document: memo.txt\ncursor: 1:0\n---\nStandard: a\nStandard: b\n");
  // A null pointer detaches the documents and counts as success.
  EXPECT_EQ(program->attach(nullptr), 0);
}

}  // namespace
