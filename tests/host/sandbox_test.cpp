// The embedding interface's sandbox: the same confinement as mirel
// --sandbox, lifted again after the run, for file channels and for the
// document host's files alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/embed/mirel_embed.h"

namespace {

namespace fs = std::filesystem;

// Gathers what a program prints in memory, which keeps it out of the test's own output.
class Quiet : public mirel::embed::Console {
 public:
  void write(std::string_view text) override { out += text; }
  std::string out;
};

// Gives each test a folder root_ with a file outside.txt and, below it, the folder box_ that
// serves as the sandbox.
class EmbedSandbox : public testing::Test {
 protected:
  void SetUp() override {
    // This also creates root_, so it has to come before the file is written there.
    fs::create_directories(box_);
    std::ofstream(root_ / "outside.txt") << "secret\n";
  }
  void TearDown() override { fs::remove_all(root_); }

  // A failed compile is recorded with its first diagnostic but does not stop the test. The callers
  // therefore assert on the pointer before they use it.
  std::unique_ptr<mirel::embed::Program> compile(const std::string& source) {
    std::vector<mirel::embed::Diagnostic> diagnostics;
    auto program = mirel::embed::Program::compile("box.bas", source, diagnostics);
    EXPECT_NE(program, nullptr) << (diagnostics.empty() ? "" : diagnostics[0].text);
    return program;
  }

  // The process id keeps test processes that run at the same time out of each other's folders.
  // box_ is built from root_, so root_ must stay declared first.
  fs::path root_ = fs::temp_directory_path() / ("mirel_sandbox_" + std::to_string(getpid()));
  fs::path box_ = root_ / "box";
};

TEST_F(EmbedSandbox, RefusesWhatLeadsOutAndLiftsAfterTheRun) {
  // E is the error each step raised; the name outside is absolute, so that
  // it names the same file with and without the sandbox.
  std::string outside = (root_ / "outside.txt").string();
  // The handler at H stores ERR in E and resumes after the failed statement, so the program runs
  // to its END. A and B take E and set it back to 0, so that a step without an error reads 0 and
  // not the code of the step before.
  auto program = compile("ON ERROR GOTO H\nOPEN \"I\", #1, \"" + outside +
                         "\": CLOSE #1\nA = E: E = 0\nOPEN \"O\", #1, \"in.txt\": CLOSE #1\n"
                         "B = E: E = 0\nRUN \"true\"\nC = E\nEND\nH: E = ERR: RESUME NEXT\n");
  ASSERT_NE(program, nullptr);
  Quiet console;
  program->setSandbox(box_.string());
  ASSERT_EQ(program->run(console), 0) << program->errorText();
  const struct {
    const char* name;
    double code;
  } expected[] = {{"A", 70}, {"B", 0}, {"C", 70}};
  for (const auto& e : expected) {
    // No step is expected to give -1, so a variable that was not read cannot pass by chance.
    double value = -1;
    EXPECT_TRUE(program->readNumber(e.name, value));
    EXPECT_EQ(value, e.code) << e.name;
  }
  EXPECT_TRUE(fs::exists(box_ / "in.txt"));  // relative names start in the folder
  // Lifted: the same program reaches the file outside again.
  program->setSandbox("");
  // The first run ended with E at 70, since C = E does not reset it. A can be 0 here only if E
  // starts afresh and the OPEN succeeds.
  ASSERT_EQ(program->run(console), 0);
  double a = -1;
  EXPECT_TRUE(program->readNumber("A", a));
  EXPECT_EQ(a, 0);
}

// The library is refused when the program runs, not when it is compiled, so compile must succeed.
// One program goes through the three settings in turn, which also shows that a refused run does
// not spoil a later one.
TEST_F(EmbedSandbox, NativeLibrariesAreRefusedAtLoadAndAMissingFolderEndsTheRun) {
  auto native = compile("DECLARE FUNCTION abs& LIB \"libc.so.6\" CDECL (BYVAL N&)\nX = abs(-3)\n");
  ASSERT_NE(native, nullptr);
  Quiet console;
  native->setSandbox(box_.string());
  EXPECT_EQ(native->run(console), 903);
  EXPECT_NE(native->errorText().find("libc.so.6"), std::string::npos) << native->errorText();
  EXPECT_NE(native->errorText().find("sandbox"), std::string::npos) << native->errorText();
  // The folder was not created, and the run reports that as 76 with the folder's name in the text.
  native->setSandbox((root_ / "missing").string());
  EXPECT_EQ(native->run(console), 76);
  EXPECT_NE(native->errorText().find("missing"), std::string::npos) << native->errorText();
  native->setSandbox("");
  EXPECT_EQ(native->run(console), 0) << native->errorText();
}

// Each step leaves its result in one variable and its error code in a second, such as A and EA.
// The first two steps use absolute names outside the folder, the third climbs out with "..", and
// the last two stay inside.
TEST_F(EmbedSandbox, DocumentFilesStayInTheFolder) {
  std::string outside = (root_ / "outside.txt").string();
  auto program = compile(
      "INSERTSTRING \"x\"\n"
      "A = SAVEFILEAS(\"" +
      (root_ / "written.txt").string() +
      "\"): EA = GETERRORCODE()\n"
      "B = OPENFILE(\"" +
      outside +
      "\"): EB = GETERRORCODE()\n"
      "C = SAVEFILEAS(\"../escape.txt\"): EC = GETERRORCODE()\n"
      "D = SAVEFILEAS(\"in.txt\"): ED = GETERRORCODE()\n"
      "E = OPENFILE(\"in.txt\"): EE = GETERRORCODE()\n");
  ASSERT_NE(program, nullptr);
  // The test owns the document host: it attaches it to the program before the run and closes it
  // itself after the last use.
  mirel_document_host* documents = mirel_document_host_new(0, 0);
  ASSERT_EQ(mirel_set_documents(program->handle(), documents), 0);
  Quiet console;
  program->setSandbox(box_.string());
  ASSERT_EQ(program->run(console), 0) << program->errorText();
  const struct {
    const char* name;
    double value;
  } expected[] = {{"A", 0},   {"EA", 70}, {"B", 0},  {"EB", 70}, {"C", 0},
                  {"EC", 70}, {"D", 1},   {"ED", 0}, {"E", 1},   {"EE", 0}};
  for (const auto& e : expected) {
    double value = -1;
    EXPECT_TRUE(program->readNumber(e.name, value));
    EXPECT_EQ(value, e.value) << e.name;
  }
  EXPECT_FALSE(fs::exists(root_ / "written.txt"));
  EXPECT_FALSE(fs::exists(root_ / "escape.txt"));
  EXPECT_TRUE(fs::exists(box_ / "in.txt"));  // relative names start in the folder
  // The application's own calls are not confined.
  EXPECT_EQ(mirel_document_open(documents, outside.c_str()), 0);
  mirel_document_host_close(documents);
}

}  // namespace
