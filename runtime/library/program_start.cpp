// RUN: starts another program without a shell and without waiting for it.
// The command line is split into words at blanks and tabs; double quotes
// group words ("my file.txt" is one word). A waiter thread reaps the child,
// so no finished program stays behind as a zombie.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "common/error_codes.h"
#include "platform/file_guard.h"
#include "runtime/library/entry_arguments.h"
#include "runtime/library/file_entries.h"
#include "runtime/vm/vm.h"

extern char** environ;

namespace mirel::library {

namespace {

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::string word;
    bool quoted = false;
    for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
      if (line[i] == '"')
        quoted = !quoted;
      else
        word += line[i];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// A program named with a directory part whose directory does not exist.
bool directoryMissing(const std::string& program) {
  size_t slash = program.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  struct stat status;
  return ::stat(program.substr(0, slash).c_str(), &status) != 0;
}

}  // namespace

void RUN(unsigned char* arguments, unsigned char*) {
  std::string_view line = argumentText(arguments, 0);
  std::vector<std::string> words = splitCommandLine(line);
  VM::SETERRTEXT(words.empty() ? "" : words[0].c_str());
  if (words.empty()) return VM::SETERROR(ERR_FILE_NOT_FOUND);
  if (!corekit::processStartAllowed()) return VM::SETERROR(ERR_ACCESS_DENIED);
  // The program started may read what this one wrote.
  if (!flushAllChannels()) return;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child;
  int error = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error == 0) {
    std::thread([child] {
      int status;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return;
  }
  if (error == ENOENT)
    VM::SETERROR(directoryMissing(words[0]) ? ERR_PATH_NOT_FOUND : ERR_FILE_NOT_FOUND);
  else if (error == ENOTDIR)
    VM::SETERROR(ERR_PATH_NOT_FOUND);
  else
    VM::SETERROR(ERR_IO_ERROR);
}

}  // namespace mirel::library
