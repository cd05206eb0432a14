// Ctrl-C (SIGINT) while mirel runs a program: the program stops, the screen
// text gathered so far is written, and mirel exits with 130. The handler
// only notes the interrupt; the machine's message pump acts on it between
// steps. While the console waits for a line there is nothing left to write,
// so the handler ends the process at once.
#pragma once

namespace mirel::host {

constexpr int EXIT_INTERRUPTED = 130;

// Installs the handler (once); later interrupts set the flag below.
void installInterruptHandler();
// Restores the default action of SIGINT.
void removeInterruptHandler();
// True once SIGINT arrived; clearInterrupt forgets it.
bool interruptRequested();
void clearInterrupt();

// While one lives, an interrupt ends the process at once with 130 (the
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
