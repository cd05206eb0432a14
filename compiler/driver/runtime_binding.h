// The compiler's one call into the run time, VM::STACKSPACE, bound when it
// is first needed by loading libmrrun.so (ELF has no ordinals: the exported
// name MRRUN_STACKSPACE stands for ordinal 26).
#pragma once

namespace mirel {

using StackSpaceEntry = short (*)(short size);

// Loads the run time (from `path`; null: beside libmrcomp.so, then the
// library search path) and looks up its entry. When either fails the
// process ends with the fatal text "Cannot call module libmrrun.so".
StackSpaceEntry BindRuntime(const char* path);

// For a program that holds the run time itself (the mirel command, linked
// from the engine's objects): the compiler calls `entry` and loads no
// libmrrun.so, which would be a second run time beside the program's own.
void BindLinkedRuntime(StackSpaceEntry entry);

}  // namespace mirel
