#include "host/loader/builtin_resolver.h"

#include <cstring>

#include "common/datatype.h"
#include "common/decorated_name.h"
#include "compiler/vocabulary/host_command_table.h"
#include "runtime/library/procedure_tables.h"

namespace mirel {

namespace {

// The result letter and the parameter letters of a decorated name, read as
// the machine reads them for host commands: behind '#', the kind and the
// result; a name too short for them has result V and no parameters.
struct Letters {
  char result;
  const char* parameters;
};

Letters lettersOf(const char* name) {
  DecoratedName d = parseDecoratedName(name);
  if (!d.wellFormed) return {'V', ""};
  return {d.result, d.parameters};
}

// DATATYPE of a result letter of the procedure tables; -1 for none known.
int16_t resultTypeOf(char letter) {
  const char* found = std::strchr(TYPE_LETTERS, letter);
  if (letter == '\0' || found == nullptr) return -1;
  if (letter == 'V') return DT_VOID;
  return int16_t(found - TYPE_LETTERS);
}

const MRPROCDEF* findLibraryFunction(const char* name, size_t baseLength) {
  using library::findProcedure;
  if (const MRPROCDEF* hit = findProcedure(GETSTDFUNCS(), library::STDFUNC_COUNT, name, baseLength))
    return hit;
  return findProcedure(GETHELPERFUNCS(), library::HELPERFUNC_COUNT, name, baseLength);
}

}  // namespace

bool BuiltinResolver::resolveBuiltin(const LinkRequest& request, LINKENTRY& entry, LoadError&) {
  const MRPROCDEF* function = findLibraryFunction(request.name, request.baseLength);
  if (function == nullptr) return false;
  // An entry reads one address per parameter of its own name and stores its
  // own kind of result; a call that pushes fewer addresses, or that would
  // take the result area as another type, is not a call of this function.
  Letters letters = lettersOf(function->name);
  size_t parameters = std::strlen(letters.parameters);
  if (request.argBytes < 4 * parameters) return false;
  if (request.resultType != DT_VOID && request.resultType != resultTypeOf(letters.result))
    return false;
  entry.target = reinterpret_cast<void*>(function->entry);
  return true;
}

bool BuiltinResolver::resolveHostCommand(const LinkRequest& request, LINKENTRY& entry, LoadError&) {
  uint16_t number = request.declNumber;
  if (number == 0) {
    const ProcEntry* command = FindHostCommand(request.name, request.baseLength);
    if (command == nullptr) return false;
    number = command->commandNumber;
  }
  Letters letters = lettersOf(request.name);
  if (request.argBytes != 4 * std::strlen(letters.parameters)) return false;
  if (request.resultType != resultTypeOf(letters.result)) return false;
  entry.command = number;
  return true;
}

}  // namespace mirel
