// What the compiler adds to a diagnostic beyond its code and argument: the
// token the diagnostic is about, when that is not the token just read, and
// the notes it knows (a likely spelling for an unknown name, a reserved
// name used as a variable, the end of the line).
#pragma once
#include <cstdint>

#include "compiler/input/token_source.h"

namespace mirel {

// The token of the current statement that diagnostic `code` with the
// name `argument` is about, when it is an earlier one than the current
// token; null otherwise (the diagnostic stays where it is).
const SeenToken* TokenAbout(int16_t code, const char* argument, const TokenSource& source);

// Adds the notes the compiler can give with diagnostic `code` reported at
// `at` (see AddNote); `equalsFollows` tells that the token after the
// current one is '='.
void AddDiagnosticNotes(int16_t code, const char* argument, const SourcePlace& at,
                        const TokenSource& source, bool equalsFollows);

// The declared procedure, built-in function, host command or (with
// `keywords`) keyword closest to `name` by edit distance (a transposition
// counts as one edit) within a small distance, or null.
const char* ClosestKnownName(const char* name, bool keywords);

// Edit distance of two names, ignoring case, with transpositions of
// neighbours as one edit; any distance above `bound` may come as bound + 1.
int NameDistance(const char* a, const char* b, int bound = 64);

}  // namespace mirel
