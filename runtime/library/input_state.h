// The input line of INPUT and LINE INPUT, shared by every machine of the
// process: the line, the scan position in it, and the flag a failed field
// sets. An INPUT statement reads one line and scans it completely before
// the next statement runs.
#pragma once
#include <cstdint>

#include "common/datatype.h"

namespace mirel::library {
// Characters of a line typed in the input dialog, without its NUL.
constexpr int INPUT_LINE_LENGTH = 259;
// Characters of a line INPUT # reads from a file: room for the longest
// string that WRITE # can write, each of its bytes a doubled double quote,
// in its quotes.
constexpr int CHANNEL_LINE_LENGTH = 2 * MAX_STRING_LENGTH + 2;
}  // namespace mirel::library

extern "C" {
extern char CINPUT[mirel::library::CHANNEL_LINE_LENGTH + 1];
extern char* PINPUT;
extern uint8_t BSCANERR;
}
