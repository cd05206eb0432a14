// Everything the compiler knows about one diagnostic, for hosts that want
// more than the code, argument, line and column of ErrorCallback: the place
// inside an INCLUDE file, and notes that point at related places (a block's
// opening line, a likely spelling). An editor server can give the notes as
// related information; the console prints them after the diagnostic.
#pragma once
#include <cstdint>

namespace mirel {

// A place in the source: `file` is null for the main source, else the path
// under which the INCLUDE file was opened; line and column (1-based, 0 when
// unknown) are in that file.
struct SourcePlace {
  const char* file;
  uint16_t line;
  uint16_t column;
};

// Longest note argument kept, as for a diagnostic's own argument.
constexpr int NOTE_ARGUMENT_CAPACITY = 40;
constexpr int MAX_DIAGNOSTIC_NOTES = 4;

// A note after a diagnostic: a code from FIRST_NOTE on, whose text comes
// from the message catalogues like any other, and the argument of its "%s".
struct DiagnosticNote {
  SourcePlace place;
  int16_t code;
  char argument[NOTE_ARGUMENT_CAPACITY + 1];
};

struct CompileDiagnostic {
  int16_t code;
  const char* argument;  // the "%s" of the text, or null
  uint16_t line;         // line and column in the main source, as ErrorCallback gets them
  uint16_t column;
  SourcePlace place;  // where it is, in an INCLUDE file too
  uint16_t noteCount;
  DiagnosticNote notes[MAX_DIAGNOSTIC_NOTES];
};

// The host's callback for the whole record; nonzero lets the compile go on.
// Valid only during the call.
using DiagnosticCallback = uint8_t (*)(void* context, const CompileDiagnostic& diagnostic);

}  // namespace mirel
