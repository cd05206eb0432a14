#include "platform/beep.h"

#include <unistd.h>

#include <cstdio>

namespace panekit {

namespace {
unsigned g_beeps = 0;
}

void beep() {
  ++g_beeps;
  if (!isatty(STDOUT_FILENO)) return;
  // Through stdio, so the bell keeps its place among buffered output.
  std::fputc('\a', stdout);
  std::fflush(stdout);
}

unsigned beepCount() { return g_beeps; }

}  // namespace panekit
