/*
 * Cuts one field per call out of an input line and moves the caller's position past it, so that
 * repeated calls walk the line.
 */
#include "runtime/library/field_scanner.h"

namespace mirel::library {

size_t scanTextField(char*& position, char* field, bool& rejected) {
  char* p = position;
  size_t n = 0;
  while (*p == ' ') ++p;
  if (*p == 0) {
    rejected = true;
  } else if (*p == '"') {
    ++p;
    for (;;) {
      if (*p == 0) {
        // Never closed: nothing of it counts.
        rejected = true;
        n = 0;
        break;
      }
      if (*p == '"') {
        // The input "a""b",c yields a"b and leaves the position at c.
        if (p[1] != '"') {
          ++p;
          break;
        }
        ++p;  // the first of two: one double quote
      }
      field[n++] = *p++;
    }
    if (!rejected) {
      while (*p == ' ') ++p;
      if (*p == ',') ++p;
    }
  } else {
    while (*p != 0 && *p != ',') field[n++] = *p++;
    if (*p == ',') ++p;
  }
  field[n] = 0;
  position = p;
  return n;
}

}  // namespace mirel::library
