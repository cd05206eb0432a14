// How the loader finds what a module calls but does not define. Procedures
// of other modules loaded together are linked by the loader itself; all the
// rest goes through a LinkResolver, which the host fills with the run-time
// library tables, its command set and the platform's dynamic linking.
//
// A procedure without LIB is first looked for among the procedures of the
// other loaded modules, by its whole decorated name (no resolver call); it
// may have any calling kind, since BYVAL and OPTIONAL parameters make a
// BASIC procedure PASCAL. Then, by the kind letter after the first '#':
//   'B'       nothing more (a BASIC procedure can only come from a module);
//   'X'       resolveBuiltin first, then resolveHostCommand;
//   'C', 'P'  resolveNative when the procedure names a library (LIB), else
//             resolveHostCommand (host commands are compiled as C-convention
//             procedures carrying their command number);
//   other     resolveBuiltin, then resolveHostCommand.
// A procedure nobody resolves is ERR_PROCEDURE_NOT_FOUND with its decorated name.
#pragma once
#include <cstdint>

#include "common/decorated_name.h"
#include "common/image.h"
#include "host/loader/load_error.h"

namespace mirel {

struct LinkRequest {
  const char* name;     // decorated name, e.g. "ABS#XDD"
  uint16_t baseLength;  // characters before the first '#'
  char kindLetter;      // letter after the first '#', 0 when there is none
  const char* library;  // name of the library named by LIB, or null
  const char* caller;   // name of the calling module
  uint16_t argBytes;    // bytes of the argument block the caller pushes
  int16_t resultType;   // DATATYPE of the result
  uint16_t declNumber;  // number after LINK, or the host command number
};

// True when two decorated names have the same base, the part before the
// first '#' (compared byte for byte; the compiler writes names upper case).
inline bool sameBaseName(const char* a, const char* b) {
  return parseDecoratedName(a).base == parseDecoratedName(b).base;
}

class LinkResolver {
 public:
  virtual ~LinkResolver() = default;

  // Each call gets the link entry prefilled (name, argBytes, resultType and
  // linkKind for its kind). It returns true when it filled the entry's target
  // (and command); false passes the procedure to the next candidate. Setting
  // error.code ends the load with that error (for example ERR_LIBRARY_NOT_FOUND with the
  // library's name).

  // A run-time library function (LINKKIND_BUILTIN): entry.target := the
  // BuiltinEntry. Table resolvers match the base name (sameBaseName).
  virtual bool resolveBuiltin(const LinkRequest& request, LINKENTRY& entry, LoadError& error) {
    (void)request, (void)entry, (void)error;
    return false;
  }
  // A host command (LINKKIND_HOST): entry.command := its number. By default
  // the number the compiler recorded is taken when there is one.
  virtual bool resolveHostCommand(const LinkRequest& request, LINKENTRY& entry, LoadError& error) {
    (void)error;
    if (request.declNumber == 0) return false;
    entry.command = request.declNumber;
    return true;
  }
  // A procedure of an external library (LINKKIND_OBJECT): entry.target := what
  // the machine's native invoker calls, with command 0 (NativeResolver: a
  // native::NativeProcedure), or a HOSTOBJECT with its method number.
  virtual bool resolveNative(const LinkRequest& request, LINKENTRY& entry, LoadError& error) {
    (void)request, (void)entry, (void)error;
    return false;
  }
};

}  // namespace mirel
