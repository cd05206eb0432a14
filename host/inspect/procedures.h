// The SUBs and FUNCTIONs of a module by name, and how their parameters
// are passed, read from the 'P' records, their decorated names and the
// 'V'/'A' records of their parameters. For the host's calls of BASIC
// procedures and for the debugger's view of a frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/module_view.h"

namespace mirel::host {

enum class Passing { NOT_A_PARAMETER, BY_REFERENCE, BY_VALUE };

// How the procedure's index-th variable record came: a BASIC procedure has
// only far addresses, 4 bytes each; one with BYVAL parameters (PASCAL) has
// them last first, a by-value one as its value in the caller's frame above
// the frame record, a by-reference one as its address.
Passing passingOf(const MODULEVIEW& view, const unsigned char* procedure, int index);

// The 'P' record of the SUB or FUNCTION `name` (ASCII case-insensitive; a
// type suffix % & ! # $ must match the result), null when there is none.
// Methods are not found.
const unsigned char* findProcedure(const MODULEVIEW& view, const std::string& name);

struct Parameter {
  char letter;  // of the decorated name: I L S D C F, others for arrays and records
  Passing passing;
  uint16_t slot;     // bytes from the parameter base to its address or value
  uint16_t size;     // bytes of its value (the length of a fixed-length string)
  uint8_t dataType;  // of its value
  bool optional;     // after the '.' of the decorated name
};

// The parameters in order; false when the records do not describe them.
bool procedureParameters(const MODULEVIEW& view, const unsigned char* procedure,
                         std::vector<Parameter>& parameters);

}  // namespace mirel::host
