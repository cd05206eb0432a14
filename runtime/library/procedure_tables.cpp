/*
 * Builds two constant tables of decorated names and entries from a single macro list and finds
 * records in them by base name. The list is expanded twice with different row macros, so a row's
 * place word decides which table it lands in, if any. Rows keep the order of the list, and the
 * search depends on that order being sorted.
 */
#include "runtime/library/procedure_tables.h"

#include <string_view>

#include "common/builtin_functions.h"
#include "common/decorated_name.h"
#include "runtime/library/array_functions.h"
#include "runtime/library/binary_conversions.h"
#include "runtime/library/conversion_functions.h"
#include "runtime/library/date_time_functions.h"
#include "runtime/library/error_entries.h"
#include "runtime/library/file_entries.h"
#include "runtime/library/input_entries.h"
#include "runtime/library/math_functions.h"
#include "runtime/library/mbf_conversions.h"
#include "runtime/library/print_entries.h"
#include "runtime/library/random.h"
#include "runtime/library/string_functions.h"

namespace mirel::library {

namespace {

// The rows of one table: STANDARD rows in the standard table, HELPER and
// HELPER_ALIAS rows in the helper table; INLINE rows have no entry.
#define MIREL_STANDARD_ROW_STANDARD(decorated, entry) {decorated, entry},
#define MIREL_STANDARD_ROW_HELPER(decorated, entry)
#define MIREL_STANDARD_ROW_INLINE(decorated, entry)
#define MIREL_STANDARD_ROW_HELPER_ALIAS(decorated, entry)
// The place word is pasted onto the macro name, so a new place needs a macro in both families or
// the expansion will not compile.
#define MIREL_STANDARD_ROW(place, name, result, arguments, decorated, entry, description) \
  MIREL_STANDARD_ROW_##place(decorated, entry)

#define MIREL_HELPER_ROW_STANDARD(decorated, entry)
#define MIREL_HELPER_ROW_HELPER(decorated, entry) {decorated, entry},
#define MIREL_HELPER_ROW_INLINE(decorated, entry)
#define MIREL_HELPER_ROW_HELPER_ALIAS(decorated, entry) {decorated, entry},
#define MIREL_HELPER_ROW(place, name, result, arguments, decorated, entry, description) \
  MIREL_HELPER_ROW_##place(decorated, entry)

// The extra element is the null end record. The count must match the rows: surplus rows do not
// compile, and missing ones leave further null records at the end.
const MRPROCDEF kStandardFunctions[STDFUNC_COUNT + 1] = {
    MIREL_BUILTIN_FUNCTIONS(MIREL_STANDARD_ROW){nullptr, nullptr},
};

const MRPROCDEF kHelperFunctions[HELPERFUNC_COUNT + 1] = {
    MIREL_BUILTIN_FUNCTIONS(MIREL_HELPER_ROW){nullptr, nullptr},
};

// Compares a table name's base with base[0 .. length) by bytes.
int compareBase(const char* name, const char* base, size_t length) {
  // The base is given by length and needs no terminator. A name that is a prefix of another sorts
  // first, as PRI before PRINT.
  return parseDecoratedName(name).base.compare(std::string_view(base, length));
}

}  // namespace

// Halves the range [low, high), where count leaves out the end record. With 40 records it tries 20
// first; if that name sorts before the base, low becomes 21 and the next try is 30. A count of 0
// gives null.
const MRPROCDEF* findProcedure(const MRPROCDEF* table, int count, const char* base, size_t length) {
  if (table == nullptr || base == nullptr) return nullptr;
  int low = 0, high = count;
  while (low < high) {
    int middle = low + (high - low) / 2;
    int order = compareBase(table[middle].name, base, length);
    if (order == 0) return &table[middle];
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return nullptr;
}

}  // namespace mirel::library

extern "C" {

const MRPROCDEF* GETSTDFUNCS() { return mirel::library::kStandardFunctions; }
const MRPROCDEF* GETHELPERFUNCS() { return mirel::library::kHelperFunctions; }
}
