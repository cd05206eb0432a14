/*
 * Expands the shared list of built-in functions into the constant rows from which procedure
 * symbols are made, ending with an empty-named row.
 */
#include "compiler/expressions/builtin_table.h"

#include "common/builtin_functions.h"
#include "common/datatype.h"

namespace mirel {

// Every row the compiler knows: all but the run time's second names.
#define MIREL_COMPILER_ROW_STANDARD(name, result, arguments) {name, result, arguments, 0},
#define MIREL_COMPILER_ROW_HELPER(name, result, arguments) {name, result, arguments, 0},
#define MIREL_COMPILER_ROW_INLINE(name, result, arguments) {name, result, arguments, 0},
#define MIREL_COMPILER_ROW_HELPER_ALIAS(name, result, arguments)
// `place` is pasted onto the macro name, so a new kind of place in the list needs its own row
// macro.
#define MIREL_COMPILER_ROW(place, name, result, arguments, decorated, entry, description) \
  MIREL_COMPILER_ROW_##place(name, result, arguments)

const ProcEntry BuiltinTable[BUILTIN_COUNT + 1] = {
    MIREL_BUILTIN_FUNCTIONS(MIREL_COMPILER_ROW){"", DT_VOID, "", 0},
};

}  // namespace mirel
