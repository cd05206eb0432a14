// The ON forms that install event handlers: ON TIMER(n) GOSUB label, and
// ON name(expr) GOSUB label for an event source declared with
// DECLARE ONEVENT name (its procedure "%NAME" registers the handler).
#pragma once

#include <cstdint>

namespace mirel {

class StatementParser;
class Symbol;

// The procedure "%" + name, declared with DECLARE ONEVENT, or null.
Symbol* FindEventSource(const char* name);

// Whether the name, when '(' follows, is an array element or a call (an
// array, a function, or a member or method of the current class): then it
// starts the selector of a jump table rather than naming an event source.
bool TakesSubscriptsOrArguments(const char* name, int16_t type);
// The current token is a name that is no event source: when '(' follows,
// reports ERR_DECLARE_REQUIRED with "%" + name and gives true. Otherwise
// the name is handed back with its text, to be read again, and gives false.
bool ReportUndeclaredEventSource(StatementParser* parser);

// After ON TIMER: the interval expression, GOSUB and the label.
void CompileOnTimer(StatementParser* parser);
// After ON name, for the event source `source`.
void CompileOnEventSource(StatementParser* parser, Symbol* source);

}  // namespace mirel
