// Calls of procedures, built-in functions, run-time helpers and host
// commands: the one call compiler of the system, the procedure symbols made
// from BuiltinTable and the host command table, and the compile-time
// treatment of a few built-in functions.
#pragma once
#include <cstdint>

#include "common/error_codes.h"

namespace mirel {

class CallNode;
class ProcedureSymbol;
class Symbol;
class SymbolTable;
struct Expression;
struct ProcEntry;

// The procedure symbol of a table entry, made in `table` (the global scope)
// with its name borrowed from the entry: a host command (commandNumber set)
// gets the C convention and the command number, a library function the
// run-time convention. Every parameter is passed by reference, named PAR1,
// PAR2 ...; the ones after '.' are optional. Null when memory ran out.
Symbol* MakeBuiltinProc(const ProcEntry& entry, SymbolTable& table);

// Lets the symbol tables find BuiltinTable's functions, the host commands
// and the host constants when no scope holds a name. Process-wide.
void InstallBuiltinLookup();

// How the code around a call uses it: as a statement of its own (a
// function's result is then simply left behind), or as a value.
enum class CallUse : uint8_t { Statement, Value };

// Emits the call (its arguments, the CALL, the clean-up); a function's
// result is left in the accumulator. Wrong argument counts and types report
// ERR_PARAMETER_LIST (ERR_COMPILER_INTERNAL for an `@` helper) with the
// procedure's name. A procedure without a result (a SUB, a host command or
// built-in without one) used as a value reports ERR_PROC_DECLARED_OTHERWISE
// with its name and emits nothing.
void CompileCall(CallNode& call, CallUse use = CallUse::Statement);

// The call instruction itself, once the arguments are pushed: a direct
// CALL of the procedure's entry (linked while the entry is not known yet),
// or a CALLVIRT through the object's table slot of a method.
void EmitDirectCall(ProcedureSymbol& proc);
void EmitVirtualCall(const ProcedureSymbol& method);

// Computes a call of a built-in function with a constant argument at
// compile time: true when it did, the value and type then stand in the
// node's `value`/`text` and `type`, and the parser puts a constant there.
// LEN of a whole array is not computed but turned into a call of @LEN.
bool FoldBuiltinCall(CallNode& call);

// Checks argument i (0-based) against parameter i + 1 and reports a
// mismatch; a numeric constant takes the parameter's type (ERR_OVERFLOW when it does
// not fit). False when the argument does not fit the parameter.
bool CheckArgument(CallNode& call, uint16_t i);

// Calls the run-time helper `name` (looked up as a procedure of that result
// type; ERR_COMPILER_INTERNAL when there is none) with `count` argument expressions, which
// stay the caller's. False when the helper is missing.
bool CallHelper(const char* name, int16_t resultType, Expression* const* args, uint16_t count);

}  // namespace mirel
