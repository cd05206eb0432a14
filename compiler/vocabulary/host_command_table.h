// The host application's commands as a program calls them by name (SETBOLD,
// GETSELECTEDTEXT ...): name, result, parameter letters and command number.
// A call compiles into an external procedure call that carries the number;
// at run time the machine hands number, arguments and letters to the host.
//
// Parameter letters: I (16-bit integer), L (32-bit integer), D (double), F
// (string, passed as an MRSTRING), '.' (the rest are optional). Numbers are
// unique except 1138 (SETBULLETON, SETNUMON) and 1959 (FRAMECONTENTTOBODY,
// GOTOFRAMEORANCHOR).
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/visibility.h"
#include "compiler/vocabulary/proc_entry.h"

namespace mirel {

constexpr int HOST_COMMAND_COUNT = 313;

// HOST_COMMAND_COUNT commands, then a record with the empty name.
MIREL_EXPORT extern const ProcEntry HostCommandTable[];

// The command named name[0 .. length) exactly (upper case), or null;
// looked up in a hashed index built at the first call.
MIREL_EXPORT const ProcEntry* FindHostCommand(const char* name, uint16_t length);
MIREL_EXPORT const ProcEntry* FindHostCommand(const char* name);

}  // namespace mirel
