// mirel run's document options as a user meets them: --document opens the
// file before the run, --save saves at a normal end and not after an
// untrapped error, a file that cannot be opened stops the run, and under
// --sandbox the document's names start in the sandbox's folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DocumentOptions : public ::testing::Test {
 protected:
  DocumentOptions() {
    dir = fs::temp_directory_path() /
          ("mirel_document_options_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  ~DocumentOptions() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // Runs mirel in the folder; the exit status, with output in out/err.
  int run(const std::string& arguments) {
    std::string command = "cd '" + dir.string() + "' && '" MIREL_COMMAND "' run --plain " +
                          arguments + " > out 2> err";
    int status = std::system(command.c_str());
    out = readFile(dir / "out");
    err = readFile(dir / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
  std::string out, err;
};

TEST_F(DocumentOptions, SaveWritesChangedDocumentsAtANormalEnd) {
  write("doc.txt", "world\n");
  write("greet.bas", "INSERTSTRING \"hello \"\nEND\n");
  EXPECT_EQ(run("--document doc.txt --save greet.bas"), 0) << err;
  EXPECT_EQ(readFile(dir / "doc.txt"), "hello world\n");
  EXPECT_EQ(err, "");
}

TEST_F(DocumentOptions, SaveDoesNotSaveAfterAnUntrappedError) {
  write("doc.txt", "world\n");
  write("fail.bas", "INSERTSTRING \"hello \"\nA = 0\nX = 1 / A\n");
  EXPECT_EQ(run("--document doc.txt --save --show-document fail.bas"), 2);
  EXPECT_EQ(readFile(dir / "doc.txt"), "world\n");
  // The document as the error left it is still shown.
  EXPECT_NE(out.find("Standard: hello world"), std::string::npos) << out;
}

TEST_F(DocumentOptions, SaveReportsAnUntitledDocumentItCannotSave) {
  write("new.bas", "INSERTSTRING \"notes\"\n");
  EXPECT_EQ(run("--save new.bas"), 2);
  EXPECT_EQ(err, "mirel: --save: Untitled 1 has no file (save it with SAVEFILEAS)\n");
}

TEST_F(DocumentOptions, ADocumentThatCannotBeOpenedStopsTheRun) {
  write("hello.bas", "PRINT \"ran\"\n");
  EXPECT_EQ(run("--document missing.txt hello.bas"), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.rfind("mirel: --document missing.txt: error 53: ", 0), 0u) << err;
  EXPECT_EQ(run("--document notes.rtf hello.bas"), 1);
  EXPECT_EQ(err.rfind("mirel: --document notes.rtf: error 73: ", 0), 0u) << err;
}

TEST_F(DocumentOptions, LineWidthAndPageLinesSetTheLayout) {
  write("lines.bas",
        "INSERTSTRING STRING$(25, \"x\")\nGOTOSTARTOFDOC\nGOTOENDOFLINE\nPRINT GETCURSORXPOS()\n"
        "GOTOSTARTOFDOC\nGOTOSTARTOFNEXTPAGE\nGOTOENDOFPARAGR 1\nPRINT LEN(GETSELECTEDTEXT())\n");
  // The end of a wrapped line is before its last character.
  EXPECT_EQ(run("--line-width 10 --page-lines 1 lines.bas"), 0) << err;
  EXPECT_EQ(out, " 9 \n 15 \n");
  EXPECT_EQ(run("lines.bas"), 0) << err;
  EXPECT_EQ(out, " 25 \n 25 \n");
  EXPECT_EQ(run("--line-width 0 lines.bas"), 64);
}

TEST_F(DocumentOptions, UnderASandboxTheDocumentIsTheFoldersToo) {
  fs::create_directories(dir / "box");
  write("doc.txt", "outside\n");
  write("box/doc.txt", "inside\n");
  write("edit.bas",
        "INSERTSTRING \"changed \"\nPRINT SAVEFILEAS(\"../copy.txt\"); GETERRORCODE()\n");
  EXPECT_EQ(run("--sandbox box --document doc.txt --save edit.bas"), 0) << err;
  EXPECT_EQ(out, " 0  70 \n");
  EXPECT_EQ(readFile(dir / "box/doc.txt"), "changed inside\n");
  EXPECT_EQ(readFile(dir / "doc.txt"), "outside\n");
  EXPECT_FALSE(fs::exists(dir / "copy.txt"));
}

}  // namespace
