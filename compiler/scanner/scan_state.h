// The scanner's working state: the current line, the current lexeme with its
// type and value, and the diagnostic the last scan raised. One set per
// TextTokenSource.
#pragma once
#include <cstdint>

namespace mirel {

constexpr int LINE_CAPACITY = 255;    // characters kept of a source line
constexpr int LEXEME_CAPACITY = 255;  // characters of a token text
constexpr int NAME_CAPACITY = 40;     // characters kept of a name
constexpr int MESSAGE_ARGUMENT_CAPACITY = 40;

struct ScanState {
  char line[LINE_CAPACITY + 1] = {};
  char lexeme[LEXEME_CAPACITY + 1] = {};
  char libraryName[LINE_CAPACITY + 1] = {};
  char messageArgument[MESSAGE_ARGUMENT_CAPACITY + 1] = {};
  int16_t tokenType = 8;
  double tokenValue = 0.0;
  int16_t pendingDiagnostic = 0;  // reported right after the scan; 0 none
  bool typeSuffixes = true;
  bool constantSubstitution = true;
  bool optionChange = false;  // the scan met a LIBRARY or NONVIRTUAL metacommand

  // Copies at most 40 characters.
  void SetMessageArgument(const char* text);
};

}  // namespace mirel
