// ProcEntry: one procedure the compiler knows without a declaration — a
// run-time library function of the built-in table or a host command.
#pragma once
#include <cstdint>

#include "common/visibility.h"

namespace mirel {

struct ProcEntry {
  const char* name;        // upper case; the empty string ends a table
  int16_t resultType;      // DATATYPE of the result, DT_VOID for none
  const char* signature;   // parameter letters; '.' makes the rest optional
  uint16_t commandNumber;  // the host's command number; 0 for run-time library functions
};

// The entry of `table` (ended by an empty name) whose name is name[0 ..
// length) exactly, searched from the first record; null when there is none.
MIREL_EXPORT const ProcEntry* FindProcEntry(const ProcEntry* table, const char* name,
                                            uint16_t length);
// The same for a zero-terminated name.
MIREL_EXPORT const ProcEntry* FindProcEntry(const ProcEntry* table, const char* name);

// Parameters of a signature: its letters without the '.'.
int SignatureParamCount(const char* signature);

// What a signature letter takes, as a guide names it: "INTEGER" (I),
// "LONG" (L), "DOUBLE" (D), "STRING" (C, F) or "array" (A); null for
// any other letter.
MIREL_EXPORT const char* SignatureLetterType(char letter);

}  // namespace mirel
