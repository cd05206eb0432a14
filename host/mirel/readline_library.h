// GNU readline, opened with dlopen when a console first reads a line in a
// terminal, so that a run from a pipe or a file never loads it.
#pragma once
#include <cstdio>

namespace mirel::host {

struct ReadlineLibrary {
  char* (*readline)(const char* prompt);
  void (*addHistory)(const char* line);
  void (*clearHistory)();
  FILE** instream;   // rl_instream
  FILE** outstream;  // rl_outstream
};

// readline, loaded on the first call; null when it cannot be loaded or
// lacks one of its names (then it is not tried again).
const ReadlineLibrary* readlineLibrary();

}  // namespace mirel::host
