// Calls of procedures, built-in functions, run-time helpers and host
// commands: what the expression compiler hands to the call compiler.
#pragma once

namespace mirel {

class CallNode;

// Emits the call (its arguments, the CALL, the clean-up); a function's
// result is left in the accumulator.
void CompileCall(CallNode& call);
// Computes a call of a built-in function with a constant argument at
// compile time: true when it did, the value and type then stand in the
// node's `value`/`text` and `type`, and the parser puts a constant there.
bool FoldBuiltinCall(CallNode& call);

}  // namespace mirel
