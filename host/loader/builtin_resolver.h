// The host's resolver for what the program's own modules do not define:
// run-time library functions from the run time's two procedure tables, and
// host commands by their number.
//
// Library functions match by base name (the part before the first '#'):
// the compiler's letters behind it may differ from the table's (MKS#XFD is
// MKS#XFS), so matching the whole name would leave some unresolved. The
// call must still fit the entry: its argument block holds at least one
// address per parameter of the table's name, and its result type is the
// table's, or none.
//
// Host commands take the number the compiler recorded; a name without one
// (a command named with kind X) takes its number from the host command
// table. The decorated name's letters are what the host reads the argument
// block and writes the result by, so they must describe the call: one letter
// per 4 bytes of the block and the result letter of its result type.
#pragma once
#include "host/loader/link_resolver.h"

namespace mirel {

class BuiltinResolver : public LinkResolver {
 public:
  bool resolveBuiltin(const LinkRequest& request, LINKENTRY& entry, LoadError& error) override;
  bool resolveHostCommand(const LinkRequest& request, LINKENTRY& entry, LoadError& error) override;
};

}  // namespace mirel
