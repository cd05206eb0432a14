// Ctrl-C (SIGINT) while mirel runs a program: the program stops, the screen
// text gathered so far is written, and mirel exits with 130. SIGTERM and
// SIGHUP do the same when asked for, exiting with 128 + the signal's
// number. The handler only notes the signal; the machine's message pump
// acts on it between steps. While the console waits for a line there is
// nothing left to write, so the handler ends the process at once.
#pragma once

namespace mirel::host {

constexpr int EXIT_INTERRUPTED = 130;

// Installs the handler for SIGINT, and with `termination` for SIGTERM and
// SIGHUP too; later signals set the flag below.
void installInterruptHandler(bool termination = false);
// Restores the default action of the three.
void removeInterruptHandler();
// True once one of them arrived; clearInterrupt forgets it.
bool interruptRequested();
void clearInterrupt();
// The exit status for the signal that arrived: 128 + its number.
int interruptExitCode();

// While one lives, a signal ends the process at once with its status (the
// console is waiting for input and holds nothing unwritten).
class BlockingRead {
 public:
  BlockingRead();
  ~BlockingRead();
  BlockingRead(const BlockingRead&) = delete;
  BlockingRead& operator=(const BlockingRead&) = delete;

 private:
  int previous_;
};

}  // namespace mirel::host
