#include "host/mirel/interrupt.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace mirel::host {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;  // the signal's number, 0 for none
volatile std::sig_atomic_t g_blocking = 0;
std::sig_atomic_t g_terminal = 0;  // standard output is a terminal

void onInterrupt(int number) {
  g_interrupted = number;
  if (g_blocking) {
    if (g_terminal) {  // the line being typed is abandoned: end it on the terminal
      ssize_t ignored = ::write(STDOUT_FILENO, "\n", 1);
      (void)ignored;
    }
    ::_exit(128 + number);
  }
}

}  // namespace

void installInterruptHandler(bool termination) {
  g_terminal = ::isatty(STDOUT_FILENO);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a plain read returns
  sigaction(SIGINT, &action, nullptr);
  if (termination) {
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
  }
}

void removeInterruptHandler() {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) std::signal(number, SIG_DFL);
}

bool interruptRequested() { return g_interrupted != 0; }

int interruptExitCode() { return 128 + (g_interrupted ? int(g_interrupted) : SIGINT); }

void clearInterrupt() { g_interrupted = 0; }

BlockingRead::BlockingRead() : previous_(g_blocking) { g_blocking = 1; }

BlockingRead::~BlockingRead() { g_blocking = previous_; }

}  // namespace mirel::host
