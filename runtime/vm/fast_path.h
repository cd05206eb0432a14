// The run loop's fast path: runs of the most frequent instructions executed
// in place, without the operand stage and the dispatch table.
#pragma once
#include <cstdint>

#include "runtime/vm/vm.h"

namespace mirel::vm {

// The fast path stands in for the stock handlers only: false when a slot of
// the dispatch tables it covers holds another handler.
bool fastPathAvailable();

// Executes at most `limit` instructions from pc, each one the fast path
// knows, with its operand in bounds and no error possible, with exactly the
// effect VM::STEP would have. Stops before an instruction it does not take
// (the caller runs that one through VM::STEP, which raises its error),
// before a due timer event, and after an instruction whose successor has a
// mode-byte flag in `stopFlags` (the caller's debugger check then sees it).
// Returns the number of instructions executed.
unsigned fastRun(VM& m, unsigned limit, uint8_t stopFlags);

}  // namespace mirel::vm
