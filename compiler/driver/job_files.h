// The files a compile job opens itself: the listing and, with readWhole, the
// whole source.
#pragma once
#include <cstddef>
#include <cstdint>

#include "compiler/input/source_file.h"

namespace mirel {

// Longest source text readWhole accepts.
constexpr long MAX_WHOLE_SOURCE = SOURCE_FILE_LIMIT;

// Converts a-z to upper case, other bytes unchanged.
void UpperCaseName(char* name);

// The listing name of a source: the name cut at the last '.' that follows
// the last '/', '\' or ':', then ".LST". The file name part is upper-cased;
// the directories stay as given, so that the listing lands beside the source.
// False when the result does not fit `capacity` bytes.
bool ListingName(const char* sourceName, char* out, size_t capacity);

// Reads a whole source file (tried by `name`, then by `alternate` when
// given) into a malloc'd, NUL-terminated buffer in the engine's character
// set. Returns 0, or ERR_FILE_NOT_FOUND (cannot open), ERR_PROGRAM_TOO_BIG (longer than 65000
// bytes), ERR_IO_ERROR (read error). `replaced` counts characters that became '?'.
int16_t ReadWholeSource(const char* name, const char* alternate, char** text, int& replaced);

}  // namespace mirel
