// The loader: turns program images into the VMDATA records the machine
// executes. Modules loaded together share their COMMON zones by name and
// call each other's procedures by decorated name.
//
// Per module: the module block is copied into one far block (code and
// constants then have far addresses), the string constants of the pool are
// made borrowed MRSTRINGs over their characters, the data area is allocated
// zero-filled, COMMON zones come from the 'z' records, and the link table is
// filled from the 'X' records at their link indices. The images themselves
// are not kept: they may be destroyed once loading has returned.
#pragma once
#include <cstdint>

#include "common/image.h"
#include "common/module_view.h"
#include "host/loader/link_resolver.h"
#include "host/loader/load_error.h"

class VM;

namespace mirel {

class LoadedProgram;

// Loads images[0 .. count) together. hostLink goes into every VMDATA (null:
// no debugger, no host commands); resolver may be null (then only other
// modules and host commands with a recorded number are found). Returns null
// and fills error on failure; nothing stays allocated then.
LoadedProgram* loadProgram(PROGRAMIMAGE* const* images, int count, LinkResolver* resolver,
                           HOSTLINK* hostLink, LoadError& error);

// Releases the variables of every data area and COMMON zone with VM::CLEAR
// and their cleanup lists, then frees everything the loader allocated. The
// machines running on the program must be gone. Null does nothing.
void unloadProgram(LoadedProgram* program);

// After a run that stopped with the error `stopCode` (other than an
// internal error or a stop request; anything else does nothing): the
// destructors of the objects still alive in the modules' data, run on `vm`
// (see VM::FINISHOBJECTS). The message argument of the stopping error is
// kept. Returns the code of a destructor that failed, 0 when all ran; what
// is left is released by unloadProgram.
short finishProgramObjects(LoadedProgram* program, VM& vm, short stopCode);

// The loaded modules, in the order they were given.
int loadedModuleCount(const LoadedProgram* program);
VMDATA* loadedModuleData(LoadedProgram* program, int index);
// A view of the loaded copy of the block (its records and names are those of
// the image; the pool holds the borrowed strings).
const MODULEVIEW* loadedModuleView(const LoadedProgram* program, int index);
// Index of the module whose VMDATA this is, or -1.
int loadedModuleIndex(const LoadedProgram* program, const VMDATA* data);

}  // namespace mirel
