// BuiltinTable: every run-time library function and statement helper the
// language offers without a declaration, with its result type and parameter
// letters, made from the list in common/builtin_functions.h. The decorated names formed from these
// entries are the keys the host's loader links against the run time's procedure tables.
#pragma once

#include "common/builtin_functions.h"
#include "compiler/vocabulary/proc_entry.h"

namespace mirel {

constexpr int BUILTIN_COUNT = builtins::COMPILER_COUNT;

// BUILTIN_COUNT entries followed by the entry with the empty name.
extern const ProcEntry BuiltinTable[BUILTIN_COUNT + 1];

}  // namespace mirel
