// The beep: BEL on standard output when it is a terminal, nothing otherwise.
#pragma once

namespace panekit {

void beep();
// Calls of beep so far, sounded or not.
unsigned beepCount();

}  // namespace panekit
