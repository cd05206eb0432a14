// Module variables by name, for the debugger and the program tests: the
// 'V' and 'A' records owned by the module's DATA@ record or by one of its
// COMMON zones, named in the names section.
#pragma once
#include <cstdint>

#include "common/image.h"
#include "common/module_view.h"
#include "platform/far_memory.h"

namespace mirel {

struct ModuleVariable {
  int16_t serial;
  char kind;            // 'V' variable or record variable, 'A' array
  uint8_t mode;         // 0 module data, 1..20 COMMON zone
  uint16_t offset;      // in its data area
  uint16_t size;        // bytes; 4 for an array (the cell holding its MRARRAY)
  uint8_t dataType;     // DATATYPE, RECORD_POINTER_TYPE for a pointer to a record
  int16_t typeSerial;   // TYPE/CLASS of a record variable, 0 none
  uint16_t dimensions;  // arrays only
};

// Finds a module variable by name (ASCII case-insensitive). Returns false
// when the module has none of that name.
bool findModuleVariable(const MODULEVIEW& view, const char* name, ModuleVariable& variable);

// Far address of the variable in a loaded module; null when its area is
// missing.
corekit::FarPtr moduleVariableAddress(const VMDATA& data, const ModuleVariable& variable);

}  // namespace mirel
