// The beep: BEL on standard output when it is a terminal, nothing otherwise.
#pragma once

// The platform's whole interface is shown to the engine's libraries.
#pragma GCC visibility push(default)
namespace panekit {

void beep();
// Calls of beep so far, sounded or not.
unsigned beepCount();

}  // namespace panekit
#pragma GCC visibility pop
