// The text fields of an input line (INPUT into string variables). Numeric
// fields are read by SCANNUMBER (runtime/values/number_scan.h).
#pragma once
#include <cstddef>

namespace mirel::library {

// One text field at `position` in a zero-terminated line, copied into
// `field` (room for the whole line) with a NUL; returns its length. A field
// in double quotes ends at the next double quote, two double quotes inside
// standing for one, and is followed by blanks and one comma that are
// stepped over; any other field runs up to the next comma (blanks kept),
// which is stepped over. At the end of the line, or with a quote that is
// never closed, the field is empty and `rejected` is set.
size_t scanTextField(char*& position, char* field, bool& rejected);

}  // namespace mirel::library
