/*
 * Looks a variable up by name in the records of the module data, then in those of the zones, and
 * turns the result into an address in a loaded module. The mode joins the two steps: it is 0 for
 * module data or else the zone's number, and picks the base the offset is added to.
 */
#include "host/inspect/module_variables.h"

namespace mirel {

namespace {

bool findIn(const MODULEVIEW& view, int16_t owner, uint8_t mode, const char* name,
            ModuleVariable& variable) {
  for (const unsigned char* r = view.findRecord(REC_VARIABLE, REC_ARRAY, owner); r;
       r = view.findRecord(REC_VARIABLE, REC_ARRAY, owner, r)) {
    const char* stored = view.nameOf(recordSerial(r));
    if (!stored || !sameName(stored, name)) continue;
    variable.serial = recordSerial(r);
    variable.kind = char(recordKind(r));
    variable.mode = mode;
    variable.size = recordWord(r, REC_FIELD6);
    variable.offset = recordWord(r, REC_FIELD8);
    variable.typeSerial = int16_t(recordWord(r, REC_VAR_TYPEDEF));
    variable.dataType = recordByte(r, REC_VAR_TYPE);
    variable.dimensions = variable.kind == REC_ARRAY ? recordWord(r, REC_ARRAY_DIMS) : 0;
    return true;
  }
  return false;
}

}  // namespace

bool findModuleVariable(const MODULEVIEW& view, const char* name, ModuleVariable& variable) {
  if (!name) return false;
  const unsigned char* data = view.dataRecord(0);
  // Module data goes first, so its variable hides one of the same name in a zone.
  if (data && findIn(view, recordSerial(data), 0, name, variable)) return true;
  for (const unsigned char* z = view.findRecord(REC_ZONE); z;
       z = view.findRecord(REC_ZONE, REC_END, ANY_OWNER, z)) {
    uint16_t number = recordWord(z, REC_FIELD8);
    // Mode 0 already stands for module data, and moduleVariableAddress() gives null from
    // ZONE_COUNT up.
    if (number < 1 || number >= ZONE_COUNT) continue;
    if (findIn(view, recordSerial(z), uint8_t(number), name, variable)) return true;
  }
  return false;
}

corekit::FarPtr moduleVariableAddress(const VMDATA& data, const ModuleVariable& variable) {
  if (variable.mode >= ZONE_COUNT || !data.zoneBase[variable.mode]) return corekit::FAR_NULL;
  return corekit::farAdd(data.zoneBase[variable.mode], variable.offset);
}

}  // namespace mirel
