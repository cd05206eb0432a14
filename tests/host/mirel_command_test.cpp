// The mirel command as a user meets it: help and version, wrong usage,
// program files it refuses, scripts, output that appears while the program
// runs (in a terminal a begun line too), Ctrl-C, SIGTERM and SIGHUP keeping
// what was printed, and text files in both formats.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare environ. It is handed to posix_spawn so that mirel
// runs with the environment of the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;  // exit status, or 128 + signal
  long maxResidentKb = 0;
  std::string out;
  std::string err;
};

// How a Process starts: mirel with the arguments, or /bin/sh running the
// one argument as a command line with mirel's folder first on PATH.
enum class Start { MIREL, SHELL };

// A running mirel with its standard output and error on pipes.
class Process {
 public:
  explicit Process(std::vector<std::string> args, const fs::path& dir = fs::temp_directory_path(),
                   Start start = Start::MIREL) {
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const char* executable = MIREL_COMMAND;
    if (start == Start::SHELL) {
      executable = "/bin/sh";
      std::string folder = fs::path(MIREL_COMMAND).parent_path().string();
      args = {"sh", "-c", "PATH='" + folder + "':$PATH; export PATH; " + args.at(0)};
    } else {
      args.insert(args.begin(), MIREL_COMMAND);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, executable, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Process() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  // One line of standard output, waiting at most `ms`; false on time-out or end.
  bool readLine(std::string& line, int ms) {
    line.clear();
    for (;;) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0) return false;
      char c;
      if (read(out_, &c, 1) != 1) return false;
      if (c == '\n') return true;
      line += c;
    }
  }
  bool running() {
    if (reaped_) return false;
    pid_t done = wait4(pid_, &waitStatus_, WNOHANG, &usage_);
    reaped_ = done == pid_;
    return done == 0;
  }
  // Waits at most `ms` for the end; false when it is still running.
  bool endsWithin(int ms) {
    for (int waited = 0; running(); waited += 10) {
      if (waited >= ms) return false;
      usleep(10 * 1000);
    }
    return true;
  }
  void signal(int number) { kill(pid_, number); }

  Result finish() {
    Result r;
    r.out = drain(out_);
    r.err = drain(err_);
    if (pid_ > 0 && !reaped_ && wait4(pid_, &waitStatus_, 0, &usage_) != pid_) return r;
    pid_ = -1;
    r.maxResidentKb = usage_.ru_maxrss;
    r.status = WIFEXITED(waitStatus_) ? WEXITSTATUS(waitStatus_) : 128 + WTERMSIG(waitStatus_);
    return r;
  }

 private:
  static std::string drain(int fd) {
    std::string s;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) s.append(buffer, size_t(n));
    return s;
  }
  pid_t pid_ = -1;
  bool reaped_ = false;
  rusage usage_{};
  int out_ = -1, err_ = -1;
  int waitStatus_ = 0;
};

// Runs a command to its end, for tests that need nothing from it while it runs.
Result mirel(std::vector<std::string> args, const fs::path& dir = fs::temp_directory_path()) {
  return Process(std::move(args), dir).finish();
}

// A command line run by /bin/sh in `dir`, mirel's folder first on PATH.
Result shell(const std::string& command, const fs::path& dir) {
  return Process({command}, dir, Start::SHELL).finish();
}

// A scratch folder with files for one test.
class Scratch {
 public:
  // The process id keeps test programs running side by side apart. Within one process the name is
  // always the same, so two Scratch objects alive together would share a folder.
  Scratch() : dir_(fs::temp_directory_path() / ("mirel_command_" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
  }
  ~Scratch() { fs::remove_all(dir_); }
  // The stream is a temporary: it is flushed and closed at the end of the statement, before a test
  // starts mirel on the file.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

TEST(MirelCommand, HelpAndVersionExitZeroAndExplainEveryOption) {
  Result help = mirel({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* word :
       {"run", "compile", "disasm", "debug", "-W", "--no-line-numbers", "--nonvirtual", "--stack",
        "--include", "--listing", "--answer", "--plain", "--diagnostics", "--trace-host",
        "--sandbox", "REPLY", "64", "130"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  Result debugHelp = mirel({"help", "debug"});
  EXPECT_EQ(debugHelp.status, 0);
  EXPECT_NE(debugHelp.out.find("--commands"), std::string::npos);
  EXPECT_NE(debugHelp.out.find("finish"), std::string::npos);
  Result version = mirel({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("mirel ", 0), 0u);
}

TEST(MirelCommand, WrongUsageIsExit64WithOneLineHint) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frob"},
      {"run"},
      {"run", "--bogus", "x.bas"},
      {"run", "--stack", "12", "x.bas"},
      {"run", "--diagnostics=fancy", "x.bas"},
      {"run", "a.bas", "b.bas"},
      {"help", "frob"},
      {"compile", "--commands", "c.txt", "x.bas"},
      {"compile", "--answer", "2", "x.bas"},  // listed for run and debug only
      {"disasm", "--trace-host", "x.bas"},
  };
  for (const auto& args : cases) {
    Result r = mirel(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 64) << shown;
    EXPECT_EQ(r.out, "") << shown;
    ASSERT_FALSE(r.err.empty()) << shown;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown << r.err;
    EXPECT_EQ(r.err.rfind("mirel: ", 0), 0u) << r.err;
  }
}

TEST(MirelCommand, OptionsOfEveryCommandAreTakenByEveryCommand) {
  // What --help lists under "options of every command", each command accepts.
  Result help = mirel({"--help"});
  size_t from = help.out.find("options of every command:\n");
  size_t to = help.out.find("options of run and debug:");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string listed = help.out.substr(from, to - from);
  for (const char* option : {"--plain", "--diagnostics", "-W", "--include"})
    EXPECT_NE(listed.find("  " + std::string(option) + " "), std::string::npos) << option;
  Scratch scratch;
  scratch.write("ok.bas", "PRINT 1\n");
  scratch.write("bad.bas", "PRINT (1\n");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {{"run", "--plain", "ok.bas"}, 0, ""},
      {{"compile", "--plain", "ok.bas"}, 0, ""},
      {{"disasm", "--plain", "ok.bas"}, 0, ""},
      {{"debug", "--plain", "ok.bas"}, 0, nullptr},
      // With --plain a compile diagnostic is the one-line form.
      {{"compile", "--plain", "bad.bas"}, 1, "bad.bas:1:9: error 1002: Fehler in Klammerung\n"},
      {{"disasm", "--plain", "bad.bas"}, 1, "bad.bas:1:9: error 1002: Fehler in Klammerung\n"},
      {{"compile", "--plain", "-W", "2", "--include", ".", "ok.bas"}, 0, ""},
  };
  for (const auto& c : cases) {
    Result r = mirel(c.args, scratch.dir());
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, c.status) << shown << r.err;
    if (c.err) {
      EXPECT_EQ(r.err, c.err) << shown;
    }
  }
}

TEST(MirelCommand, ProgramFilesThatCannotBeUsedAreRefusedBeforeCompiling) {
  Scratch scratch;
  // The length is needed because the text holds a NUL: 8 bytes of program and 3 more. Without it
  // the string would end after the 8 bytes and be an ordinary program.
  scratch.write("binary.bas", std::string("PRINT 1\n\0\x01\x02", 11));
  fs::create_directory(scratch.dir() / "folder.bas");
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"missing.bas", "mirel: cannot open 'missing.bas': No such file or directory\n"},
      {"folder.bas", "mirel: cannot open 'folder.bas': Is a directory\n"},
      {"binary.bas", "mirel: cannot open 'binary.bas': not a text file (it holds NUL bytes)\n"},
      {"./missing.bas", "mirel: cannot open './missing.bas': No such file or directory\n"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"run", "compile", "debug"}) {
      Result r = mirel({command, c.name}, scratch.dir());
      EXPECT_EQ(r.status, 1) << command << " " << c.name;
      EXPECT_EQ(r.err, c.message) << command;
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST(MirelCommand, ASandboxFolderThatCannotBeUsedIsWrongUsage) {
  Scratch scratch;
  scratch.write("ok.bas", "PRINT 1\n");
  Result r = mirel({"run", "--sandbox", "missing", "ok.bas"}, scratch.dir());
  EXPECT_EQ(r.status, 64);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "mirel: cannot use 'missing' as the sandbox: No such file or directory\n");
  // The folder is the program's own: relative names start there.
  fs::create_directory(scratch.dir() / "box");
  scratch.write("writes.bas", "OPEN \"O\", #1, \"made.txt\": CLOSE #1\n");
  EXPECT_EQ(mirel({"run", "--sandbox", "box", "writes.bas"}, scratch.dir()).status, 0);
  EXPECT_TRUE(fs::exists(scratch.dir() / "box" / "made.txt"));
  EXPECT_FALSE(fs::exists(scratch.dir() / "made.txt"));
}

TEST(MirelCommand, DisasmListsInstructionsWithTheirOperandsAndCallees) {
  Scratch scratch;
  scratch.write("calls.bas", "PRINT LEFT$(\"abc\", 2)\n");
  Result r = mirel({"disasm", "calls.bas"}, scratch.dir());
  EXPECT_EQ(r.status, 0) << r.err;
  // Each text is looked for on its own, so their order is not checked, but the spacing inside them
  // is.
  for (const char* text :
       {"PUSHADDR.C CONST \"abc\"", "PUSH.I IMM 2", "A=1     B=8  LEFT#XFFI", "B=0  @PRLN#XV"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

TEST(MirelCommand, OutputAppearsLineByLineWhileTheProgramRuns) {
  Scratch scratch;
  scratch.write("long.bas",
                "PRINT \"first\"\n"
                "FOR I = 1 TO 1E9\n"
                "NEXT\n"
                "PRINT \"never\"\n");
  // Declared after scratch and so destroyed before it: the looping program is killed before its
  // folder is removed.
  Process p({"run", "long.bas"}, scratch.dir());
  std::string line;
  ASSERT_TRUE(p.readLine(line, 10000));
  EXPECT_EQ(line, "first");
  EXPECT_TRUE(p.running());  // the line came before the end of the program
}

TEST(MirelCommand, StreamedScreenTextIsNotKept) {
  // Half a million lines (9 MB of text) went to standard output; keeping
  // them all took four times as much memory.
  Scratch scratch;
  scratch.write("short.bas", "PRINT \"box\": R = REPLY\n");
  scratch.write("endless.bas",
                "FOR I& = 1 TO 500000\n"
                "PRINT \"line number\"; I&\n"
                "NEXT\n"
                "FOR I& = 1 TO 200000\n"
                "PRINT \"an endless line \";\n"
                "NEXT\n"
                "PRINT \"box\": R = REPLY\n");
  Result base = mirel({"run", "short.bas"}, scratch.dir());
  Result r = mirel({"run", "endless.bas"}, scratch.dir());
  EXPECT_EQ(r.status, 0) << r.err;
#ifndef __SANITIZE_ADDRESS__  // the sanitizer keeps freed memory for a while
  EXPECT_LT(r.maxResidentKb - base.maxResidentKb, 8 * 1024);
#endif
  std::string expected;
  for (int i = 1; i <= 500000; ++i) expected += "line number " + std::to_string(i) + " \n";
  for (int i = 0; i < 200000; ++i) expected += "an endless line ";
  expected += "box\n";
  EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes instead of " << expected.size();
}

TEST(MirelCommand, TheProgramFileIsReadOnce) {
  // A pipe can be read only once: what was checked is what is compiled, and
  // excerpts of its diagnostics come from the same bytes.
  Scratch scratch;
  const struct {
    const char* source;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"PRINT \"hello\"\n", 0, "hello\n", ""},
      {"PRINT 1\nPRINT (2\n", 1, "",
       "pipe.bas:2:9: error 1002: Fehler in Klammerung\n    2 | PRINT (2\n      |         ^\n"},
  };
  for (const auto& c : cases) {
    fs::path fifo = scratch.dir() / "pipe.bas";
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << c.source; });
    Process p({"run", "--diagnostics=excerpt", "pipe.bas"}, scratch.dir());
    bool ended = p.endsWithin(20000);
    EXPECT_TRUE(ended) << "mirel waits for the pipe a second time";
    if (!ended) p.signal(SIGKILL);
    // A writer still waiting for a reader is let go.
    close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    writer.join();
    Result r = p.finish();
    EXPECT_EQ(r.status, c.status) << c.source;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(MirelCommand, InterruptWritesWhatWasGatheredAndExits130) {
  Scratch scratch;
  scratch.write("interrupted.bas",
                "PRINT \"one\"\n"
                "PRINT \"two \";\n"
                "PRINT \"and a half\";\n"
                "FOR I = 1 TO 1E9\n"
                "NEXT\n");
  Process p({"run", "interrupted.bas"}, scratch.dir());
  std::string line;
  ASSERT_TRUE(p.readLine(line, 10000));
  EXPECT_EQ(line, "one");
  usleep(100 * 1000);  // the partial line is gathered by now
  p.signal(SIGINT);
  Result r = p.finish();
  EXPECT_EQ(r.status, 130);
  // Both PRINTs end in a semicolon, so the program itself never ended this line; the newline comes
  // with the interrupt. "one" is absent because readLine() already took it.
  EXPECT_EQ(r.out, "two and a half\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace

TEST(MirelCommand, InterruptPausesAProgramUnderTheDebugger) {
  Scratch scratch;
  scratch.write("spin.bas",
                "PRINT \"spinning\"\n"
                "FOR I = 1 TO 1E9\n"
                "NEXT\n");
  // The interrupt ends only the wait in "run"; the debugger then goes on to "where" and "quit",
  // hence exit status 0 and not 130.
  scratch.write("spin.commands", "run\nwhere\nquit\n");
  Process p({"debug", "--commands", "spin.commands", "spin.bas"}, scratch.dir());
  std::string line;
  ASSERT_TRUE(p.readLine(line, 10000));
  EXPECT_EQ(line, "(mirel) run");
  ASSERT_TRUE(p.readLine(line, 10000));
  EXPECT_EQ(line, "spinning");
  usleep(100 * 1000);
  p.signal(SIGINT);
  Result r = p.finish();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Interrupted.\n", 0), 0u) << r.out;
  // The line number is left open, as the interrupt can arrive anywhere in the loop.
  EXPECT_NE(r.out.find("(mirel) where\n#0  main program, line "), std::string::npos) << r.out;
}

TEST(MirelCommand, ExcerptsOfAModuleComeFromItsSourceWhileThereIsOne) {
  Scratch scratch;
  scratch.write("div.bas", "PRINT \"a\"\nD = 0\nPRINT 1 / D\n");
  ASSERT_EQ(mirel({"compile", "div.bas", "-o", "div.mrm"}, scratch.dir()).status, 0);
  Result withSource = mirel({"run", "--diagnostics=excerpt", "div.mrm"}, scratch.dir());
  EXPECT_EQ(withSource.status, 2);
  EXPECT_EQ(withSource.err, "div.mrm:3: error 11: Division durch 0\n    3 | PRINT 1 / D\n");
  fs::remove(scratch.dir() / "div.bas");
  Result without = mirel({"run", "--diagnostics=excerpt", "div.mrm"}, scratch.dir());
  EXPECT_EQ(without.err, "div.mrm:3: error 11: Division durch 0\n");
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(MirelCommand, FmtCheckShowsTheDiffAndWritesNothing) {
  Scratch scratch;
  scratch.write("messy.bas", "x=1\nprint x\n");
  scratch.write("tidy.bas", "X = 1\nPRINT X\n");
  Result check = mirel({"fmt", "--check", "tidy.bas", "messy.bas"}, scratch.dir());
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            "--- messy.bas\n+++ messy.bas (formatted)\n@@ -1,2 +1,2 @@\n-x=1\n-print x\n+x = 1\n"
            "+PRINT x\n");
  EXPECT_EQ(readText(scratch.dir() / "messy.bas"), "x=1\nprint x\n");
  Result tidy = mirel({"fmt", "--check", "tidy.bas"}, scratch.dir());
  EXPECT_EQ(tidy.status, 0);
  EXPECT_EQ(tidy.out, "");
}

TEST(MirelCommand, FmtRewritesInPlaceKeepingTheMode) {
  Scratch scratch;
  scratch.write("messy.bas", "for i=1 to 2\nprint i\nnext\n");
  fs::path file = scratch.dir() / "messy.bas";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Result r = mirel({"fmt", "messy.bas"}, scratch.dir());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readText(file), "FOR i = 1 TO 2\n  PRINT i\nNEXT\n");
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir()), fs::directory_iterator()), 1);
}

TEST(MirelCommand, FmtLeavesAFileWithErrorsAndReportsIt) {
  Scratch scratch;
  scratch.write("bad.bas", "x=1 2\nprint x\n");
  Result r = mirel({"fmt", "--diagnostics=plain", "bad.bas"}, scratch.dir());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.bas:1"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("left as it is"), std::string::npos) << r.err;
  EXPECT_EQ(readText(scratch.dir() / "bad.bas"), "x=1 2\nprint x\n");
  EXPECT_EQ(mirel({"fmt"}, scratch.dir()).status, 64);
  EXPECT_EQ(mirel({"fmt", "missing.bas"}, scratch.dir()).status, 1);
}

// Lines printed to a file wait in the channel's buffer; another process
// reading the file sees every one of them after CLOSE (while the program
// still runs), after RUN, after the end of the program, after an untrapped
// error and after Ctrl-C.
TEST(MirelCommand, AnotherProcessSeesPrintedLinesAtEveryFlushPoint) {
  const char* const spin = "PRINT \"ready\"\nDO: LOOP\n";
  const struct {
    const char* name;
    std::string program;
    bool whileRunning;  // read after "ready", then interrupt
    int status;
  } cases[] = {
      {"CLOSE", "OPEN \"O\", #1, \"data.txt\"\nPRINT #1, \"line\"\nCLOSE #1\n" + std::string(spin),
       true, 130},
      {"RUN",
       "OPEN \"O\", #1, \"data.txt\"\nPRINT #1, \"line\"\nRUN \"true\"\n" + std::string(spin), true,
       130},
      {"end of the program", "OPEN \"O\", #1, \"data.txt\"\nPRINT #1, \"line\"\nEND\n", false, 0},
      {"untrapped error", "OPEN \"O\", #1, \"data.txt\"\nPRINT #1, \"line\"\nD = 0\nPRINT 1 / D\n",
       false, 2},
      {"interrupt", "OPEN \"O\", #1, \"data.txt\"\nPRINT #1, \"line\"\n" + std::string(spin), false,
       130},
  };
  for (const auto& c : cases) {
    Scratch scratch;
    scratch.write("flush.bas", c.program);
    Process p({"run", "--plain", "flush.bas"}, scratch.dir());
    std::string line;
    if (c.program.find("ready") != std::string::npos) {
      ASSERT_TRUE(p.readLine(line, 10000)) << c.name;
      EXPECT_EQ(line, "ready") << c.name;
      if (c.whileRunning) {
        std::ifstream in(scratch.dir() / "data.txt", std::ios::binary);
        std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(p.running()) << c.name;
        EXPECT_EQ(seen, "line\r\r\n") << c.name << ", while the program runs";
      }
      p.signal(SIGINT);
    }
    Result r = p.finish();
    EXPECT_EQ(r.status, c.status) << c.name << r.err;
    std::ifstream in(scratch.dir() / "data.txt", std::ios::binary);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "line\r\r\n") << c.name << ", after the program";
  }
}

// `mirel FILE` runs the file as `mirel run FILE` does, options before or
// after it; a script that begins with "#!/usr/bin/env mirel" runs as a
// command, its first line skipped and the others keeping their numbers.
TEST(MirelCommand, AFileNamedFirstRunsAsAScript) {
  Scratch scratch;
  const std::string script = "#!/usr/bin/env mirel\nPRINT \"hello\"\nD = 0\nPRINT 1 / D\n";
  scratch.write("hello.bas", script);
  scratch.write("run", "PRINT \"a file named run\"\n");
  ASSERT_EQ(mirel({"compile", "hello.bas", "-o", "hello.mrm"}, scratch.dir()).status, 0);
  fs::permissions(scratch.dir() / "hello.bas", fs::perms::owner_exec, fs::perm_options::add);
  const struct {
    std::vector<std::string> args;  // empty: ./hello.bas through the shell
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"run", "hello.bas"}, 2, "hello\n", "hello.bas:4: error 11: Division durch 0\n"},
      {{"hello.bas"}, 2, "hello\n", "hello.bas:4: error 11: Division durch 0\n"},
      {{"--plain", "hello.bas", "--lang=en"},
       2,
       "hello\n",
       "hello.bas:4: error 11: Division by zero\n"},
      {{"hello.mrm"}, 2, "hello\n", "hello.mrm:4: error 11: Division durch 0\n"},
      {{}, 2, "hello\n", "./hello.bas:4: error 11: Division durch 0\n"},
      {{"./run"}, 0, "a file named run\n", ""},
      {{"run", "run"}, 0, "a file named run\n", ""},
      {{"missing.bas"}, 1, "", "mirel: cannot open 'missing.bas': No such file or directory\n"},
  };
  for (const auto& c : cases) {
    Result r = c.args.empty() ? shell("./hello.bas", scratch.dir()) : mirel(c.args, scratch.dir());
    std::string shown = c.args.empty() ? "./hello.bas" : c.args[0];
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
  }
  // Only the first line of a file is a "#!" line.
  scratch.write("late.bas", "PRINT 1\n#!/usr/bin/env mirel\n");
  Result late = mirel({"late.bas"}, scratch.dir());
  EXPECT_EQ(late.status, 1);
  EXPECT_EQ(late.err.rfind("late.bas:2:", 0), 0u) << late.err;
}

// SIGTERM and SIGHUP end a run as Ctrl-C does: what was gathered is
// written, and the status is 128 + the signal's number.
TEST(MirelCommand, TerminationSignalsWriteWhatWasGathered) {
  Scratch scratch;
  scratch.write("spin.bas", "PRINT \"one\"\nPRINT \"two \";\nDO: LOOP\n");
  const struct {
    const char* program;
    int signal;
    int status;
    const char* out;
  } cases[] = {
      {"spin.bas", SIGTERM, 143, "one\ntwo \n"},
      {"spin.bas", SIGHUP, 129, "one\ntwo \n"},
      {"spin.bas", SIGINT, 130, "one\ntwo \n"},
  };
  for (const auto& c : cases) {
    Process p({"run", c.program}, scratch.dir());
    std::string line;
    ASSERT_TRUE(p.readLine(line, 10000)) << c.signal;
    EXPECT_EQ(line, "one");
    usleep(100 * 1000);
    p.signal(c.signal);
    Result r = p.finish();
    EXPECT_EQ(r.status, c.status) << c.signal;
    EXPECT_EQ("one\n" + r.out, c.out) << c.signal;
    EXPECT_EQ(r.err, "");
  }
}

// A running mirel on a pseudo-terminal, read through its master side.
class TerminalProcess {
 public:
  TerminalProcess(const std::string& program, const fs::path& dir) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    std::string terminal = ptsname(master_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
      posix_spawn_file_actions_addopen(&actions, fd, terminal.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_addclose(&actions, master_);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> args = {MIREL_COMMAND, "run", program};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, MIREL_COMMAND, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TerminalProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
  }
  // What the terminal shows until it holds `text` (true) or `ms` pass.
  bool waitFor(const std::string& text, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (shown_.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, int(left.count())) <= 0) return false;
      char buffer[256];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      shown_.append(buffer, size_t(n));
    }
    return true;
  }
  bool running() { return waitpid(pid_, nullptr, WNOHANG) == 0; }
  const std::string& shown() const { return shown_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
};

// In a terminal a begun line appears while the program goes on computing,
// sleeps in a native call, or waits for input, and the bytes are those of
// the whole line.
TEST(MirelCommand, ABegunLineAppearsInATerminal) {
  Scratch scratch;
  const struct {
    const char* name;
    std::string program;
  } cases[] = {
      {"computing", "PRINT \"Working...\";\nDO: LOOP\n"},
      {"sleeping",
       "DECLARE FUNCTION usleep% LIB \"libc.so.6\" CDECL (BYVAL N&)\n"
       "PRINT \"Working...\";\nFOR I = 1 TO 100\nR = usleep(100000)\nNEXT\n"},
      {"pieces", "PRINT \"Work\";\nPRINT \"ing...\";\nDO: LOOP\n"},
  };
  for (const auto& c : cases) {
    scratch.write("partial.bas", c.program);
    TerminalProcess p("partial.bas", scratch.dir());
    EXPECT_TRUE(p.waitFor("Working...", 3000)) << c.name << ": " << p.shown();
    EXPECT_TRUE(p.running()) << c.name;
  }
  // The rest of the line follows the part shown, with nothing in between.
  scratch.write("rest.bas", "PRINT \"Working...\";\nFOR I = 1 TO 300000\nNEXT\nPRINT \" done\"\n");
  TerminalProcess p("rest.bas", scratch.dir());
  EXPECT_TRUE(p.waitFor("done", 10000)) << p.shown();
  EXPECT_EQ(p.shown(), "Working... done\r\n");
}

// --text-files=utf8 (or MIREL_TEXT_FILES=utf8): the files that printf and
// iconv make are read, and the files the program writes are what they
// make. Without it files keep the original format.
TEST(MirelCommand, TextFilesInUtf8AreThoseOfLinuxTools) {
  Scratch scratch;
  scratch.write("copy.bas",
                "OPEN \"I\", 1, \"in.txt\"\nOPEN \"O\", 2, \"out.txt\"\n"
                "WHILE NOT EOF(1)\nLINE INPUT #1, L$\nPRINT LEN(L$);\nPRINT #2, L$\nWEND\n"
                "CLOSE\n");
  ASSERT_EQ(
      shell("printf 'Gr\\303\\274\\303\\237e\\r\\nLatin \\374\\n\\342\\202\\254 5\\r\\r\\nlast'"
            " > in.txt && printf 'Gr\\374\\337e\\nLatin \\374\\n\\200 5\\nlast\\n' > cp.txt &&"
            " iconv -f WINDOWS-1252 -t UTF-8 cp.txt > expected.txt",
            scratch.dir())
          .status,
      0);
  const struct {
    std::string command;
    const char* out;
    const char* compare;  // the file out.txt must equal, by the shell's cmp
  } cases[] = {
      {"mirel --text-files=utf8 copy.bas", " 5  7  3  4 \n", "expected.txt"},
      {"MIREL_TEXT_FILES=utf8 mirel run copy.bas", " 5  7  3  4 \n", "expected.txt"},
      {"MIREL_TEXT_FILES=utf8 mirel run --text-files=original copy.bas", " 7  7  5  4 \n", nullptr},
      {"mirel copy.bas", " 7  7  5  4 \n", nullptr},
  };
  for (const auto& c : cases) {
    Result r = shell(c.command, scratch.dir());
    EXPECT_EQ(r.status, 0) << c.command << r.err;
    EXPECT_EQ(r.out, c.out) << c.command;
    if (c.compare) {
      EXPECT_EQ(shell(std::string("cmp out.txt ") + c.compare, scratch.dir()).status, 0)
          << c.command;
    } else {
      // The original format: the bytes as read, each line ended CR CR LF.
      std::ifstream in(scratch.dir() / "out.txt", std::ios::binary);
      std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(seen,
                "Gr\xc3\xbc\xc3\x9f"
                "e\r\r\nLatin \xfc\r\r\n\xe2\x82\xac 5\r\r\nlast\r\r\n")
          << c.command;
    }
  }
  Result wrong = shell("MIREL_TEXT_FILES=latin1 mirel copy.bas", scratch.dir());
  EXPECT_EQ(wrong.status, 64);
  EXPECT_EQ(wrong.err, "mirel: MIREL_TEXT_FILES takes original or utf8 (see 'mirel --help')\n");
  // Commands that run nothing do not look at it.
  EXPECT_EQ(shell("MIREL_TEXT_FILES=latin1 mirel compile copy.bas", scratch.dir()).status, 0);
  EXPECT_EQ(shell("MIREL_TEXT_FILES=latin1 mirel --help", scratch.dir()).status, 0);
}
