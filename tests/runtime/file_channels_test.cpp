// The machine's file channels: the bytes that reach a file, lines read back,
// the ends of files, the channel table, locks and the system errors.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "runtime/library/file_entries.h"
#include "runtime/library/vmiosys.h"
#include "tests/runtime/print_fixture.h"

using namespace mirel;
using namespace mirel::library;
using namespace mirel::test;

namespace {

// Runs the machine's channels against real files in a scratch directory made anew for each test. A
// test works from two sides: through the machine, with open, printLine, readLine and the library
// entries, and past it, with makeFile and contents, which touch only the file system. Comparing
// the two sides shows what a channel still holds in memory and what the file already has. Errors
// arrive in ERRCODE, which readLine and takeError clear as they fetch it, so a code left untaken
// shows up at the next takeError.
class FileChannels : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // mkdtemp writes the name it picks over the six X's, so this has to be a writable array and
    // not a pointer to the literal.
    char pattern[] = "/tmp/mirel-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Whatever a test left open is closed first, so no channel still refers to a file in the
    // directory when it is removed.
    vm.files->CLOSEALL();
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    PrintFixture::TearDown();
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string contents(const std::string& name) const {
    // Reads what the file system holds, not what waits in a channel. A file that cannot be opened
    // gives the empty string, just as an empty file does.
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void makeFile(const std::string& name, const std::string& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the
    // bytes are in the file on return. An existing file is truncated in place and keeps its hard
    // links.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  bool open(const std::string& name, const char* mode, short channel) {
    return files().OPEN(path(name).c_str(), mode, channel);
  }
  // A line read from the channel into a buffer of 256 bytes, and the code
  // it raised.
  std::string readLine(short channel, int16_t& code) {
    char buffer[256];
    // Cleared before the read so that the code belongs to this read alone, and again after it so
    // that a later takeError sees only what follows.
    ERRCODE = 0;
    files().READ(channel, buffer, sizeof buffer);
    code = ERRCODE;
    ERRCODE = 0;
    return buffer;
  }
  int16_t takeError() {
    int16_t code = ERRCODE;
    ERRCODE = 0;
    return code;
  }
  // PRINT #channel, text: the statement as the compiler makes it.
  void printLine(short channel, const std::string& text) {
    // The line end goes in as CR LF, and the channel then expands the LF to CR LF again. "A" thus
    // reaches an original-format file as A CR CR LF, four bytes.
    VMPRINT::BEGINSTATEMENT(vm, "", channel);
    printer().PRINT(text);
    printer().ADD("\r\n");
    VMPRINT::ENDSTATEMENT(vm, nullptr, 0);
  }

  VMIOSYS& files() { return *vm.files; }

  std::string dir_;
};

TEST_F(FileChannels, APrintedLineEndsWithCrCrLfAndReadsBackAsTheLine) {
  ASSERT_TRUE(open("a.txt", "O", 1));
  printLine(1, "A");
  printLine(1, "two\nlines");
  EXPECT_EQ(takeError(), 0);
  // "A" takes 1 + 3 bytes. "two\nlines" takes 3 + 2 + 5 + 3 = 13, as its inner LF becomes CR LF
  // and the printed line end CR CR LF.
  EXPECT_EQ(files().LENGTH(1), 4 + 13);
  ASSERT_TRUE(files().CLOSE(1));
  EXPECT_EQ(contents("a.txt"), "A\r\r\ntwo\r\nlines\r\r\n");
  // The mode letter is accepted in lower case too. Reading takes CR CR LF as one line end, so no
  // empty line or stray CR appears between the lines.
  ASSERT_TRUE(open("a.txt", "i", 1));
  int16_t code;
  EXPECT_EQ(readLine(1, code), "A");
  EXPECT_EQ(readLine(1, code), "two");
  EXPECT_EQ(readLine(1, code), "lines");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(files().ATEND(1));
  EXPECT_EQ(readLine(1, code), "");
  EXPECT_EQ(code, ERR_END_OF_FILE);
}

// Every line of a file is read, a last one without a line end too; EOF is
// true after the last line, and only the read after it raises 62.
TEST_F(FileChannels, EveryLineIsReadAndOnlyTheReadAfterTheLastRaises62) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // In the long case the 45 characters beyond the buffer are dropped, not handed out as a second
  // line. One Ctrl-Z literal is split because the letters c and d after it are hex digits and
  // would join the escape.
  const Case cases[] = {
      {"CR LF after every line", "AB\r\nCD\r\n", {"AB", "CD"}},
      {"no line end after the last line", "AB\r\nCD", {"AB", "CD"}},
      {"LF line ends, none after the last", "a\nb", {"a", "b"}},
      {"a CR alone after the last line", "a\r\nb\r", {"a", "b"}},
      {"an empty last line", "a\n\n", {"a", ""}},
      {"Ctrl-Z inside the last line", "ab\x1Ahidden", {"ab"}},
      {"Ctrl-Z at the start of a line",
       "ab\n\x1A"
       "cd",
       {"ab"}},
      {"an empty file", "", {}},
      {"a long last line without line end", std::string(300, 'x'), {std::string(255, 'x')}},
  };
  for (const Case& c : cases) {
    makeFile("lines.txt", c.bytes);
    ASSERT_TRUE(open("lines.txt", "I", 1)) << c.name;
    int16_t code;
    for (const std::string& line : c.lines) {
      // Asked before each read, so it must be false even when all that is left is the line end of
      // an empty last line, as in "a\n\n".
      EXPECT_FALSE(files().ATEND(1)) << c.name;
      EXPECT_EQ(readLine(1, code), line) << c.name;
      EXPECT_EQ(code, 0) << c.name;
    }
    EXPECT_TRUE(files().ATEND(1)) << c.name;
    EXPECT_EQ(readLine(1, code), "") << c.name;
    EXPECT_EQ(code, ERR_END_OF_FILE) << c.name;
    // Frees channel 1 for the next case; opening a channel that is in use is refused.
    ASSERT_TRUE(files().CLOSE(1));
  }
}

// A line read through one channel shows what another channel of the
// machine wrote to the same file before, under whatever name it opened it,
// although the reading channel had read ahead past it.
TEST_F(FileChannels, AReadSeesWhatAnotherChannelOnTheFileWrote) {
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  // The same name, a hard link and a path with a detour all lead to one file, so comparing the
  // names as text would miss two of the three.
  const char* writerNames[] = {"s.txt", "link.txt", "sub/../s.txt"};
  for (const char* writerName : writerNames) {
    makeFile("s.txt", "one\r\ntwo\r\nthree\r\n");
    // link fails if its target name exists, so the link of the previous round goes first. In the
    // first round there is none, and the failure is ignored.
    unlink(path("link.txt").c_str());
    ASSERT_EQ(link(path("s.txt").c_str(), path("link.txt").c_str()), 0);
    ASSERT_TRUE(open("s.txt", "I", 2));
    ASSERT_TRUE(open(writerName, "R", 1)) << writerName;
    int16_t code;
    EXPECT_EQ(readLine(2, code), "one") << writerName;
    EXPECT_EQ(readLine(1, code), "one") << writerName;
    // Channel 1 stands at offset 5 after reading "one". "TWO\n" goes out as TWO CR LF, five bytes,
    // which exactly covers the old second line and leaves "three" intact at offset 10.
    EXPECT_TRUE(files().WRITE(1, "TWO\n"));
    EXPECT_EQ(readLine(2, code), "TWO") << writerName;
    EXPECT_EQ(readLine(1, code), "three") << writerName;
    files().CLOSEALL();
  }
  // A channel on another file keeps what it read ahead.
  makeFile("s.txt", "one\r\ntwo\r\n");
  // Both files hold the same bytes, so only their identity can tell the channels apart. Were
  // channel 2 affected by the write to s.txt, its next line could not be the untouched "two".
  makeFile("t.txt", "one\r\ntwo\r\n");
  ASSERT_TRUE(open("t.txt", "I", 2));
  ASSERT_TRUE(open("s.txt", "R", 1));
  int16_t code;
  EXPECT_EQ(readLine(2, code), "one");
  EXPECT_TRUE(files().WRITE(1, "ONE\nTWO\n"));
  EXPECT_EQ(readLine(2, code), "two");
  EXPECT_EQ(contents("t.txt"), "one\r\ntwo\r\n");
}

// After a LOCK the other channels on the file read it anew: what another
// program wrote before the lock is seen.
TEST_F(FileChannels, ALockMakesTheOtherChannelsReadTheFileAnew) {
  makeFile("s.txt", "one\r\ntwo\r\n");
  ASSERT_TRUE(open("s.txt", "I", 2));
  ASSERT_TRUE(open("s.txt", "R", 1));
  int16_t code;
  EXPECT_EQ(readLine(2, code), "one");
  {
    // Stands in for the other program: it goes past the machine, which therefore gets no notice of
    // the write. The block ends before the LOCK, so the stream is closed and its bytes are in the
    // file by then.
    std::fstream other(path("s.txt"), std::ios::in | std::ios::out | std::ios::binary);
    // Offset 5 is the start of "two", after the five bytes of "one" CR LF.
    other.seekp(5);
    other << "TWO";
  }
  // The lock is taken on channel 1, yet it is channel 2 that must give up what it read ahead.
  EXPECT_TRUE(files().LOCK(1, true));
  EXPECT_EQ(readLine(2, code), "TWO");
  EXPECT_TRUE(files().LOCK(1, false));
}

TEST_F(FileChannels, CtrlZEndsTheData) {
  makeFile("z.txt", "one\r\n\x1Ahidden\r\n");
  ASSERT_TRUE(open("z.txt", "I", 1));
  int16_t code;
  EXPECT_EQ(readLine(1, code), "one");
  EXPECT_TRUE(files().ATEND(1));
  EXPECT_EQ(readLine(1, code), "");
  EXPECT_EQ(code, ERR_END_OF_FILE);
}

TEST_F(FileChannels, ReadTellsWhetherTheBufferHoldsTheWholeLine) {
  struct WholeCase {
    std::string line;
    std::string read;
    bool whole;
  };
  // The buffer has 32768 bytes, one of them for the terminating zero, so 32767 characters are the
  // longest line that fits. A zero byte inside a line is left out, "a\0b" giving "ab", and the
  // line then counts as not whole.
  const WholeCase cases[] = {
      {"", "", true},
      {std::string(32767, 'x'), std::string(32767, 'x'), true},
      {std::string(32768, 'x'), std::string(32767, 'x'), false},
      {std::string("a\0b", 3), "ab", false},
  };
  std::string bytes;
  // All lines go into one file, so the case after the cut line also shows that the rest of a cut
  // line is skipped.
  for (const WholeCase& c : cases) bytes += c.line + "\r\n";
  makeFile("whole.txt", bytes);
  ASSERT_TRUE(open("whole.txt", "I", 1));
  std::vector<char> buffer(32768);
  for (const WholeCase& c : cases) {
    // Starts as the opposite of the expected value, so the check passes only if READ really sets
    // it.
    bool whole = !c.whole;
    EXPECT_TRUE(files().READ(1, buffer.data(), int(buffer.size()), &whole));
    EXPECT_EQ(std::string(buffer.data()), c.read) << c.line.size();
    EXPECT_EQ(whole, c.whole) << c.line.size();
  }
  EXPECT_EQ(takeError(), 0);
}

TEST_F(FileChannels, ALongLineGivesItsFirst255Characters) {
  makeFile("long.txt", std::string(300, 'x') + "\r\nnext\r\n");
  ASSERT_TRUE(open("long.txt", "I", 1));
  int16_t code;
  EXPECT_EQ(readLine(1, code), std::string(255, 'x'));
  EXPECT_EQ(readLine(1, code), "next");
  EXPECT_EQ(code, 0);
}

TEST_F(FileChannels, LengthAndEndKeepThePosition) {
  makeFile("c.txt", "first\r\nsecond\r\n");
  ASSERT_TRUE(open("c.txt", "I", 1));
  int16_t code;
  EXPECT_EQ(readLine(1, code), "first");
  // "first" and "second" with their CR LF take 7 + 8 = 15 bytes. Neither this nor ATEND may move
  // the position, or the next read would miss "second".
  EXPECT_EQ(files().LENGTH(1), 15);
  EXPECT_FALSE(files().ATEND(1));
  EXPECT_EQ(readLine(1, code), "second");
  EXPECT_TRUE(files().ATEND(1));
  makeFile("empty.txt", "");
  ASSERT_TRUE(open("empty.txt", "I", 2));
  EXPECT_TRUE(files().ATEND(2));
  EXPECT_EQ(files().LENGTH(2), 0);
}

TEST_F(FileChannels, ModesAndTheirRefusals) {
  makeFile("m.txt", "old\r\n");
  ASSERT_TRUE(open("m.txt", "A", 1));
  printLine(1, "new");
  files().CLOSE(1);
  EXPECT_EQ(contents("m.txt"), "old\r\nnew\r\r\n");
  // The whole word works like the letter O, and opening for output empties the file even if
  // nothing is written.
  ASSERT_TRUE(open("m.txt", "output", 1));
  files().CLOSE(1);
  EXPECT_EQ(contents("m.txt"), "");

  EXPECT_FALSE(open("m.txt", "Q", 1));
  EXPECT_EQ(takeError(), ERR_BAD_FILE_MODE);
  EXPECT_FALSE(open("m.txt", "", 1));
  EXPECT_EQ(takeError(), ERR_BAD_FILE_MODE);
  // Mode R does not create a missing file, and the path that failed becomes the error text.
  EXPECT_FALSE(open("missing.txt", "R", 1));
  EXPECT_EQ(takeError(), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(path("missing.txt"), VM::GETERRTEXT());
  EXPECT_FALSE(open("missing.txt", "I", 1));
  EXPECT_EQ(takeError(), ERR_FILE_NOT_FOUND);
  // A missing directory and a missing file are the same system error, ENOENT, hence the same code.
  // Using a regular file as a directory gives ENOTDIR, which has a code of its own.
  EXPECT_FALSE(open("nodir/x.txt", "O", 1));
  EXPECT_EQ(takeError(), ERR_FILE_NOT_FOUND);
  EXPECT_FALSE(open("m.txt/x", "O", 1));
  EXPECT_EQ(takeError(), ERR_PATH_NOT_FOUND);
  ASSERT_EQ(mkdir(path("d").c_str(), 0755), 0);
  EXPECT_FALSE(open("d", "I", 1));
  EXPECT_EQ(takeError(), ERR_DRIVE_NOT_READY);

  ASSERT_TRUE(open("m.txt", "R", 1));
  EXPECT_FALSE(open("other.txt", "O", 1));
  EXPECT_EQ(takeError(), ERR_FILE_ALREADY_OPEN);
  // Channel 0 is the console and counts as open, so it is refused as in use, while 256 and -1 lie
  // outside the table.
  EXPECT_FALSE(open("other.txt", "O", 0));
  EXPECT_EQ(takeError(), ERR_FILE_ALREADY_OPEN);
  EXPECT_FALSE(open("other.txt", "O", 256));
  EXPECT_EQ(takeError(), ERR_BAD_CHANNEL);
  EXPECT_FALSE(open("other.txt", "O", -1));
  EXPECT_EQ(takeError(), ERR_BAD_CHANNEL);
  // The refused OPEN on channel 1 must leave the file already open there usable.
  EXPECT_TRUE(files().WRITE(1, "still open"));
}

TEST_F(FileChannels, AWriteToAClosedOrReadOnlyChannelFailsAndLeavesTheFile) {
  makeFile("r.txt", "keep\r\n");
  ASSERT_TRUE(open("r.txt", "I", 3));
  EXPECT_FALSE(files().WRITE(3, "lost\n"));
  EXPECT_EQ(takeError(), ERR_IO_ERROR);
  // A printed line takes another way to the channel than WRITE, so both are tried; they must raise
  // the same code.
  printLine(3, "lost too");
  EXPECT_EQ(takeError(), ERR_IO_ERROR);
  files().CLOSE(3);
  EXPECT_FALSE(files().WRITE(3, "nowhere"));
  EXPECT_EQ(takeError(), ERR_BAD_CHANNEL);
  printLine(3, "nowhere");
  EXPECT_EQ(takeError(), ERR_BAD_CHANNEL);
  EXPECT_EQ(contents("r.txt"), "keep\r\n");
}

TEST_F(FileChannels, TheChannelTable) {
  EXPECT_EQ(files().NEXTCHAN(), 1);
  ASSERT_TRUE(open("1", "O", 1));
  ASSERT_TRUE(open("2", "O", 2));
  EXPECT_EQ(files().NEXTCHAN(), 3);
  EXPECT_FALSE(files().CLOSE(0));
  EXPECT_EQ(takeError(), ERR_BAD_CHANNEL);
  // Closing a channel in range that is not open succeeds and raises nothing, unlike closing the
  // console.
  EXPECT_TRUE(files().CLOSE(7));
  EXPECT_EQ(takeError(), 0);
  files().CLOSEALL();
  EXPECT_EQ(files().NEXTCHAN(), 1);
  EXPECT_TRUE(files().isConsole(0));
  EXPECT_EQ(files().GETHANDLE(0), VMIOSYS::CONSOLE_HANDLE);
  EXPECT_EQ(files().GETHANDLE(1), VMIOSYS::FREE);
  EXPECT_EQ(takeError(), ERR_BAD_CHANNEL);
  // Append mode lets all 255 channels share one file without any of them emptying it.
  for (short c = 1; c <= 255; ++c) ASSERT_TRUE(open("many", "A", c)) << c;
  // With no channel free the answer is 255 as well, so 255 alone does not tell a caller that the
  // channel is free.
  EXPECT_EQ(files().NEXTCHAN(), 255);
  files().CLOSE(255);
  EXPECT_EQ(files().NEXTCHAN(), 255);
}

TEST_F(FileChannels, WritingTheConsoleAddsToTheScreenText) {
  EXPECT_TRUE(files().WRITE(0, "shown"));
  EXPECT_EQ(takeDisplay(), "shown");
}

// The program itself holds the lock, so waiting cannot help: refused at
// once, not after the wait for other processes (10 s by default).
TEST_F(FileChannels, ALockHeldByAnotherChannelIsRefusedWith70AtOnce) {
  makeFile("l.txt", "x");
  ASSERT_TRUE(open("l.txt", "R", 1));
  ASSERT_TRUE(open("l.txt", "R", 2));
  EXPECT_TRUE(files().LOCK(1, true));
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(files().LOCK(2, true));
  // One second lies far below the default wait, so a lock that waited for its own process would
  // fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(takeError(), ERR_ACCESS_DENIED);
  EXPECT_TRUE(files().LOCK(1, false));
  EXPECT_TRUE(files().LOCK(2, true));
  EXPECT_EQ(takeError(), 0);
  EXPECT_FALSE(files().LOCK(9, true));
  EXPECT_EQ(takeError(), ERR_BAD_CHANNEL);
}

TEST_F(FileChannels, SystemErrorsTranslate) {
  struct Case {
    int error;
    int16_t code;
  };
  // Several system errors share a code, such as ESPIPE and EROFS, so a code cannot be turned back
  // into one system error.
  const Case cases[] = {
      {EISDIR, 71}, {ESPIPE, 24}, {EROFS, 24},  {ENOSPC, 27},  {EBUSY, 75},
      {EXDEV, 74},  {EACCES, 70}, {EMFILE, 67}, {ENOTDIR, 76}, {ENOENT, 53},
      {EEXIST, 58}, {EINVAL, 5},  {EIO, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(systemErrorCode(c.error), c.code) << c.error;
}

// The path-taking entries make their own path the message argument.
TEST_F(FileChannels, FileOperationsNameTheirOwnPath) {
  makeFile("a.txt", "");
  ArgBlock openArgs;
  // The entry takes mode, channel and path in this order, unlike the OPEN method, which takes the
  // path first. The omitted argument is passed as a null far address.
  openArgs.text("I").integer(1).text(path("a.txt")).omitted();
  call(OPEN, openArgs);
  EXPECT_EQ(takeError(), 0);
  struct Case {
    BuiltinEntry entry;
    const char* name;
  };
  for (Case c : {Case{KILL, "b.txt"}, Case{RMDIR, "nodir"}, Case{CHDIR, "nodir"},
                 Case{MKDIR, "nodir/sub"}, Case{RUN, "/no/such/program"}}) {
    // Sets another path as the error text first, so each entry has to replace it with its own.
    VM::SETERRTEXT(path("a.txt").c_str());
    ArgBlock args;
    std::string name = c.name[0] == '/' ? std::string(c.name) : path(c.name);
    args.text(name);
    call(c.entry, args);
    EXPECT_NE(takeError(), 0) << c.name;
    EXPECT_EQ(std::string(VM::GETERRTEXT()), name);
  }
  ArgBlock renameArgs;
  renameArgs.text(path("gone.txt")).text(path("new.txt"));
  call(RENAME, renameArgs);
  EXPECT_EQ(takeError(), ERR_FILE_NOT_FOUND);
  // Of its two paths RENAME reports the old one, which is the one that is missing here.
  EXPECT_EQ(std::string(VM::GETERRTEXT()), path("gone.txt"));
}

TEST_F(FileChannels, RenameNeverReplacesAFile) {
  makeFile("from.txt", "from");
  makeFile("to.txt", "to");
  ArgBlock args;
  args.text(path("from.txt")).text(path("to.txt"));
  call(RENAME, args);
  // The system's plain rename would silently replace to.txt, so the entry has to refuse by itself
  // and leave both files as they were.
  EXPECT_EQ(takeError(), ERR_FILE_EXISTS);
  EXPECT_EQ(contents("to.txt"), "to");
  EXPECT_EQ(contents("from.txt"), "from");
}

TEST_F(FileChannels, RunStartsAProgramWithoutAShell) {
  std::string marker = path("ran");
  ArgBlock args;
  args.text("touch \"" + marker + "\"");
  call(RUN, args);
  EXPECT_EQ(takeError(), 0);
  // RUN need not have waited for the program, so the marker is polled for up to 200 times 10 ms,
  // about two seconds.
  for (int i = 0; i < 200 && access(marker.c_str(), F_OK) != 0; ++i) usleep(10000);
  EXPECT_EQ(access(marker.c_str(), F_OK), 0);
  // No shell: a ';' is an argument, not a second command.
  ArgBlock missing;
  missing.text("no-such-program-here ; touch " + marker + "2");
  call(RUN, missing);
  EXPECT_EQ(takeError(), ERR_FILE_NOT_FOUND);
  // The error text is the program's name alone, without its arguments.
  EXPECT_EQ(std::string(VM::GETERRTEXT()), "no-such-program-here");
  ArgBlock noDirectory;
  noDirectory.text(path("nodir/prog"));
  call(RUN, noDirectory);
  EXPECT_EQ(takeError(), ERR_PATH_NOT_FOUND);
}

// Printed lines wait in the channel's buffer; each of these operations
// gives the file every byte printed before it, as a reader outside sees.
TEST_F(FileChannels, PendingLinesReachTheFileAtEveryFlushPoint) {
  struct FlushPoint {
    const char* name;
    std::function<void()> act;
  };
  // Each action has to succeed, since an error left in ERRCODE fails its case. LOCK and UNLOCK run
  // in separate rounds, so the unlock is made with no lock held and must still flush.
  const FlushPoint points[] = {
      {"CLOSE", [this] { files().CLOSE(1); }},
      {"RESET", [this] { files().CLOSEALL(); }},
      {"LOF", [this] { files().LENGTH(1); }},
      {"EOF", [this] { files().ATEND(1); }},
      {"LOCK", [this] { files().LOCK(1, true); }},
      {"UNLOCK", [this] { files().LOCK(1, false); }},
      {"OPEN of another file", [this] { open("other.txt", "O", 5); }},
      {"read on another channel of the file",
       [this] {
         int16_t code;
         readLine(2, code);
       }},
      {"LOF on another channel of the file", [this] { files().LENGTH(2); }},
      {"KILL of another file",
       [this] {
         // The file is made first so that KILL succeeds; the flush under test is that of o.txt,
         // which is not the file removed.
         makeFile("gone.txt", "");
         ArgBlock args;
         args.text(path("gone.txt"));
         call(KILL, args);
       }},
      {"NAME of the file",
       [this] {
         ArgBlock args;
         args.text(path("o.txt")).text(path("renamed.txt"));
         call(RENAME, args);
         // The file goes back to its old name past the machine, because the check after the action
         // looks for the bytes under o.txt.
         ASSERT_EQ(rename(path("renamed.txt").c_str(), path("o.txt").c_str()), 0);
       }},
      {"RUN",
       [this] {
         ArgBlock args;
         args.text("true");
         call(RUN, args);
       }},
      {"LOF of the entry",
       [this] {
         ArgBlock args;
         args.integer(1);
         call(LOF, args);
       }},
      {"FLUSHALL (the machine stops)", [this] { EXPECT_EQ(files().FLUSHALL(), 0); }},
  };
  for (const FlushPoint& point : points) {
    makeFile("o.txt", "");
    ASSERT_TRUE(open("o.txt", "A", 1));
    ASSERT_TRUE(open("o.txt", "I", 2));
    printLine(1, "one");
    printLine(1, "two");
    // Read past the machine, this proves that the lines are still pending; without it a channel
    // that never buffered would pass every case.
    EXPECT_EQ(contents("o.txt"), "") << point.name << ": written before the flush point";
    point.act();
    EXPECT_EQ(takeError(), 0) << point.name;
    EXPECT_EQ(contents("o.txt"), "one\r\r\ntwo\r\r\n") << point.name;
    files().CLOSEALL();
  }
}

TEST_F(FileChannels, AFullBufferIsWrittenAndChannelsKeepTheOrderOfTheirLines) {
  ASSERT_TRUE(open("big.txt", "O", 1));
  std::string line(999, 'x');
  for (int i = 0; i < 100; ++i) printLine(1, line);  // 100,200 bytes with CR CR LF
  // Taken before CLOSE: at least half a buffer must have gone out by itself, yet not everything,
  // since the last lines still wait. Each line is 999 + 3 = 1002 bytes.
  size_t written = contents("big.txt").size();
  EXPECT_GE(written, VMIOSYS::BUFFER_SIZE / 2);
  EXPECT_LT(written, 100u * 1002);
  files().CLOSE(1);
  EXPECT_EQ(contents("big.txt").size(), 100u * 1002);
  // Two channels appending to one file: the lines in the order printed.
  ASSERT_TRUE(open("both.txt", "A", 1));
  // If each channel simply kept its lines until the end, the file would read a, c, b, d. Lines
  // pending on one channel therefore have to go out before a later line of the other.
  ASSERT_TRUE(open("both.txt", "A", 2));
  printLine(1, "a");
  printLine(2, "b");
  printLine(1, "c");
  printLine(2, "d");
  files().CLOSEALL();
  EXPECT_EQ(contents("both.txt"), "a\r\r\nb\r\r\nc\r\r\nd\r\r\n");
}

// A write that fails on the way to a device raises its code at the line
// that printed it; a regular file's bytes fail where they are flushed.
TEST_F(FileChannels, AWriteTheDeviceRefusesFailsAtItsLine) {
  // This Linux device refuses every write with ENOSPC, so the disk-full code comes up without
  // filling a disk.
  ASSERT_TRUE(files().OPEN("/dev/full", "O", 1));
  printLine(1, "no room");
  EXPECT_EQ(takeError(), ERR_DISK_FULL);
  // The refused bytes raise no second error when the channel is closed.
  EXPECT_TRUE(files().CLOSE(1));
}

// UTF-8 text files: each engine byte written in UTF-8 and each printed
// line ended by LF; read back, UTF-8 becomes the engine's bytes again and
// what is not UTF-8 stays as the bytes it is.
TEST_F(FileChannels, Utf8TextFilesWriteUtf8WithLfAndReadEitherForm) {
  // Has to be set before OPEN, as a channel takes its format when it is opened.
  files().textFiles = TextFiles::UTF8;
  ASSERT_TRUE(open("u.txt", "O", 1));
  printLine(1,
            "Gr\xfc\xdf"
            "e \x80 \x81");  // 0x81 has no character in Windows-1252
  printLine(1, "two\nlines");
  files().CLOSE(1);
  // 0x80 is the euro sign and becomes E2 82 AC. 0x81 has no character, so it is written as the
  // code point of the same number, C2 81, which lets it come back unchanged below.
  EXPECT_EQ(contents("u.txt"),
            "Gr\xc3\xbc\xc3\x9f"
            "e \xe2\x82\xac \xc2\x81\ntwo\nlines\n");
  ASSERT_TRUE(open("u.txt", "I", 1));
  int16_t code;
  EXPECT_EQ(readLine(1, code),
            "Gr\xfc\xdf"
            "e \x80 \x81");
  EXPECT_EQ(readLine(1, code), "two");
  EXPECT_EQ(readLine(1, code), "lines");
  EXPECT_EQ(code, 0);
  files().CLOSE(1);
  // Two cases look alike but differ: valid UTF-8 with no Windows-1252 byte gives one '?' for each
  // character, however many bytes it has, while bytes that are not valid UTF-8 are kept as they
  // are.
  const struct {
    const char* bytes;
    const char* line;
  } cases[] = {
      {"a\xc3\xa4"
       "b\n",
       "a\xe4"
       "b"},                                             // UTF-8
      {"M\xfcller\r\n", "M\xfcller"},                    // Windows-1252 bytes
      {"\xc3", "\xc3"},                                  // cut at the end of the file
      {"\xe2\x82\n", "\xe2\x82"},                        // cut at the line end
      {"\xc0\xaf\xed\xa0\x80", "\xc0\xaf\xed\xa0\x80"},  // overlong, surrogate
      {"\xe4\xb8\xad \xf0\x9f\x98\x80\r\r\n", "? ?"},    // no Windows-1252 byte
      {"\xc3\x28", "\xc3("},                             // a lead without its continuation
  };
  for (const auto& c : cases) {
    makeFile("r.txt", c.bytes);
    ASSERT_TRUE(open("r.txt", "I", 1));
    EXPECT_EQ(readLine(1, code), c.line) << c.bytes;
    EXPECT_EQ(code, 0) << c.bytes;
    files().CLOSE(1);
  }
  // A character whose bytes lie on both sides of the end of a buffer read.
  std::string big;
  while (big.size() + 100 <= VMIOSYS::BUFFER_SIZE - 1) big += std::string(99, 'x') + "\n";
  // Fills the text up to one byte short of the buffer size. In the file the C3 then is the last
  // byte of the first buffer and the A4 the first byte of the next.
  big += std::string(VMIOSYS::BUFFER_SIZE - 2 - big.size(), 'y') + "\n";
  ASSERT_EQ(big.size(), VMIOSYS::BUFFER_SIZE - 1);
  makeFile("big.txt", big + "\xc3\xa4\n");
  ASSERT_TRUE(open("big.txt", "I", 1));
  std::string last;
  while (!files().ATEND(1)) last = readLine(1, code);
  // Had the two halves been converted apart, each would have stayed a byte of its own and the line
  // would be C3 A4 instead of E4.
  EXPECT_EQ(last, "\xe4");
  // Channels opened before the format changes keep theirs.
  files().textFiles = TextFiles::ORIGINAL;
  // Opened after the switch back, so FC goes out as the single byte it is and the line ends with
  // CR CR LF again.
  ASSERT_TRUE(open("o.txt", "O", 2));
  printLine(2, "\xfc");
  files().CLOSEALL();
  EXPECT_EQ(contents("o.txt"), "\xfc\r\r\n");
}

}  // namespace
