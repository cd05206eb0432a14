// The ON forms that install event handlers: ON TIMER(n) GOSUB label, and
// ON name(expr) GOSUB label for an event source declared with
// DECLARE ONEVENT name (its procedure "%NAME" registers the handler).
#pragma once

namespace mirel {

class StatementParser;
class Symbol;

// The procedure "%" + name, declared with DECLARE ONEVENT, or null.
Symbol* FindEventSource(const char* name);

// After ON TIMER: the interval expression, GOSUB and the label.
void CompileOnTimer(StatementParser* parser);
// After ON name, for the event source `source`.
void CompileOnEventSource(StatementParser* parser, Symbol* source);

}  // namespace mirel
