// The run loop's fast path: the instructions of the image decoded once into
// a native form (handler, operand class, resolved operand) kept beside the
// image, and a threaded loop over that form that executes the most frequent
// instructions in place, without the operand stage and the dispatch table.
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
// before a due timer event, and before an instruction with a breakpoint
// (other than the first) while `stopFlags` holds BREAK_FLAG. While it holds
// STMT_FLAG (single steps) nothing is taken. Returns the number of
// instructions executed.
unsigned fastRun(VM& m, unsigned limit, uint8_t stopFlags);

// As fastRun, but an instruction the fast path does not take is executed by
// the plain step in place (which also delivers a due timer event), and the
// run goes on: `limit` instructions from now, and every 32 after that, it
// runs the application's message pump as VM::RUN would. Ends before an
// instruction with a breakpoint (other than the first), and after a step
// that reports an error (its code in `result`), or after a step or pump
// that stops the machine, switches the image or changes the blocks the
// decoded form relies on. Returns the number of instructions executed, the
// plain ones included.
unsigned runInstructions(VM& m, unsigned limit, uint8_t stopFlags, short& result);

// What the fast path did on a machine: the runs of its threaded loop
// (runInstructions), the instructions they executed, and how many of those
// the plain step ran in place.
struct FastPathCounts {
  uint64_t runs = 0;
  uint64_t instructions = 0;
  uint64_t plainSteps = 0;
};
FastPathCounts fastPathCounts(const VM& m);

// MIREL_PLAIN_STEP set in the environment (to anything but "" or "0"):
// VM::RUN runs every instruction through the plain step, so that the tests
// check that executor on every program too.
bool plainStepOnly();

// Frees the decoded forms a machine keeps.
void releaseDecodedCode(VM& m);

}  // namespace mirel::vm
