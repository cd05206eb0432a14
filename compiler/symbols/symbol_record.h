// The record of a program's own symbols for tools (an editor server): each
// symbol as it is declared, defined (a procedure's body, a label's line) and
// referenced, with the place of the token the compiler was at. Off unless
// the host passes a callback in CompileOptions: a compile for running pays
// one test per event.
#pragma once
#include <cstdint>

#include "compiler/driver/diagnostic.h"

namespace mirel {

class Symbol;

enum class SymbolEventKind : uint8_t {
  DECLARED,    // the symbol was entered into its table
  DEFINED,     // a procedure's entry or a label's place was set
  REFERENCED,  // a lookup found it
};

struct SymbolEvent {
  SymbolEventKind what;
  uint32_t id;           // the symbol's number in this compile, from 1
  const Symbol* symbol;  // valid only during the call
  // The token the compiler was at (the name itself, or a token after it
  // in the same statement); in an INCLUDE file too.
  SourcePlace place;
};

using SymbolEventCallback = void (*)(void* context, const SymbolEvent& event);

// Passes the event to the job's callback, if any. Symbols made for
// built-in names (while the built-in lookup runs) are not recorded, and
// references only to recorded symbols are passed on.
void RecordSymbolEvent(SymbolEventKind what, Symbol* symbol);

}  // namespace mirel
