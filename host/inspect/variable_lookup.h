// Variables of a running program by their BASIC names, for the debugger:
// the locals and parameters of a frame's procedure, then the module's
// variables (and COMMON members); array elements A(3, 1) and record
// members R.X, R.INNER.Y, A(2).X. A type suffix (% & ! # $) picks among
// variables that share a name. Names are found through the descriptor
// records and the names section of the module.
#pragma once
#include <cstdint>
#include <string>

#include "common/module_view.h"
#include "host/inspect/frames.h"
#include "platform/far_memory.h"

class VM;

namespace mirel::host {

// A place that holds one value.
struct ValuePlace {
  corekit::FarPtr address = corekit::FAR_NULL;
  uint8_t dataType = DT_DOUBLE;  // of the value there
  uint16_t size = 0;             // fixed-length strings: their length
  int16_t typeSerial = 0;        // a record: its TYPE/CLASS
  bool isArray = false;          // the cell of an array variable (the MRARRAY pointer)
  uint16_t dimensions = 0;
};

// Finds the place `expression` names in `frame` of `vm`. False with the
// reason in `problem` (e.g. "no variable 'Q' here").
bool findPlace(const VM& vm, const MODULEVIEW& view, const Frame& frame,
               const std::string& expression, ValuePlace& place, std::string& problem);

// The same for the module's variables only, with no machine (after a run).
// `code` (may be null) receives the engine's code for a failure.
bool findModulePlace(const VMDATA& data, const MODULEVIEW& view, const std::string& expression,
                     ValuePlace& place, std::string& problem, int* code = nullptr);

// The number or the text (console character set) at a place; false when
// the place holds the other kind.
bool placeNumber(const ValuePlace& place, double& value);
bool placeText(const ValuePlace& place, std::string& value);

// A number in BASIC's free format; an engine string quoted as BASIC writes it.
std::string formatNumber(double value);
std::string formatString(std::string_view engineText);

// The value at a place as the debugger shows it: numbers in BASIC's free
// format, strings quoted, records as { X = 1, Y$ = "a" }, arrays by their
// bounds. Console character set.
std::string formatValue(const MODULEVIEW& view, const ValuePlace& place);

// Stores a number (rounded for INTEGER and LONG) or engine text (padded
// or cut for a fixed-length string) into the place: 0, ERR_TYPE_MISMATCH
// for the other kind, ERR_OVERFLOW outside the range or the longest
// string, ERR_BAD_POINTER without storage.
int storeNumber(const ValuePlace& place, double value);
int storeText(const ValuePlace& place, std::string_view engineText);

// Stores `value` (a number, or a quoted string for a string place) into
// the place. False with the reason in `problem`.
bool assignValue(const ValuePlace& place, const std::string& value, std::string& problem);

}  // namespace mirel::host
