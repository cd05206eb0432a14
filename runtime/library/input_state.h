// The input line of INPUT and LINE INPUT, shared by every machine of the
// process: the line, the scan position in it, and the flag a failed field
// sets. An INPUT statement reads one line and scans it completely before
// the next statement runs.
#pragma once
#include <cstdint>

namespace mirel::library {
// Characters of the input line, without its terminating NUL.
constexpr int INPUT_LINE_LENGTH = 259;
}  // namespace mirel::library

extern "C" {
extern char CINPUT[mirel::library::INPUT_LINE_LENGTH + 1];
extern char* PINPUT;
extern uint8_t BSCANERR;
}
