// The run-time library as compiled programs see it: two tables that pair
// each function's decorated name with its entry. The host's loader looks a
// program's library calls up here and puts the entries into its link table.
//
// Decorated name: BASE#X<result><arguments>, one type letter each (I L S D
// C F, A for an array, V for no result). Every entry has the BuiltinEntry
// signature: `arguments` is the copied block of 4-byte far addresses, one
// per parameter, first parameter first, null for an omitted optional one;
// `result` is a zeroed 32-byte area the entry fills at offset 0 (I, L, D:
// the value; C: a native pointer to zero-terminated text valid until the
// next call; F: a new MRSTRING the caller takes over; V: nothing). Errors
// are reported through VM::SETERROR; the entry returns normally.
//
// Each table is sorted by the bytes of the full decorated name and ends with
// a record whose two fields are null. Since '#' sorts before every other
// character of a name, the order is also the order of the base names.
#pragma once
#include <cstddef>

#include "common/builtin_functions.h"
#include "common/image.h"
#include "common/visibility.h"

extern "C" {

struct MRPROCDEF {
  const char* name;  // decorated name
  mirel::BuiltinEntry entry;
};

// The standard functions (ABS, MID, DATE ...): 40 records.
MIREL_EXPORT const MRPROCDEF* GETSTDFUNCS();
// The statement helpers (@PRI, @INP ...) and statement-level functions
// (OPEN, KILL ...): 60 records.
MIREL_EXPORT const MRPROCDEF* GETHELPERFUNCS();
}

namespace mirel::library {

// Both tables are made from the list in common/builtin_functions.h.
constexpr int STDFUNC_COUNT = builtins::STANDARD_COUNT;
constexpr int HELPERFUNC_COUNT = builtins::HELPER_COUNT;

// The record of `count` whose base name (the part before the first '#') is
// base[0 .. length), found by bisection; null when there is none.
MIREL_EXPORT const MRPROCDEF* findProcedure(const MRPROCDEF* table, int count, const char* base,
                                            size_t length);

}  // namespace mirel::library
