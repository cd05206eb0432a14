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

}  // namespace mirel
