// What every fuzz target shares: compile a source from memory, load an image
// and run it for a bounded number of machine steps with a console that
// answers every box with button 1 and every input with end of input. Nothing
// is written anywhere; a run ends with a BASIC error code or normally.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/image.h"

namespace mirel::fuzz {

// Steps one input may run before it is cut off.
constexpr int STEP_LIMIT = 20000;
// Far memory an input may use, so that no input can grow without bound.
constexpr uint32_t FAR_MEMORY_CAP = 64u << 20;

// Sets the console and the far-memory cap once per process.
void prepareProcess();

// A fresh folder below the temporary folder, made on first use, for
// targets that write files; it goes when the process ends. Its path, or
// empty when it cannot be made.
const std::string& scratchFolder();

// Compiles `source` (taken as the text of "fuzz.bas"); null when it has errors.
PROGRAMIMAGE* compileText(const std::string& source);

// Compiles `image` again from its recorded token stream; the image, rebuilt
// in place, or null when the stream has errors (the image stays the caller's).
PROGRAMIMAGE* recompile(PROGRAMIMAGE* image);

// Loads the image with the run time's tables and runs it for at most
// STEP_LIMIT steps. Returns the last step's code (0 normal end), or the
// loader's error code when it was refused.
int loadAndRun(PROGRAMIMAGE* image);

}  // namespace mirel::fuzz
