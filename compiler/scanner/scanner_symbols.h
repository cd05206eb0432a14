// What the scanner asks of the symbol tables: known procedures (for labels
// at the start of a line), constants to substitute, and LIBRARY modules.
#pragma once
#include <cstdint>

namespace mirel {

class TokenSource;

// A procedure of this name (user procedure or host command) is known in globalScope.
bool IsKnownProcedure(const char* name);

struct ConstantValue {
  bool isString;
  int16_t type;  // 0, 1 or 3 for a numeric constant
  double value;
  const char* text;  // string constant
};
// Looks the constant up from currentScope (then globalScope, then the
// built-in constants). False when there is none.
bool FindConstant(const char* name, ConstantValue& found);

// Defines or redefines a constant; a redefinition reports WARN_CONSTANT_REDEFINED
// through `reporter`. `text` null: numeric.
void DefineConstant(const char* name, double value, int16_t type, const char* text,
                    TokenSource& reporter);

// Enters a LIBRARY module into libraryTable if new and makes it current.
void RegisterLibrary(const char* name);

}  // namespace mirel
