/*
 * Holds the host constants as a fixed table and finds one by its exact name through a hashed
 * index.
 */
#include "compiler/vocabulary/host_constant_table.h"

#include <cstring>

#include "compiler/vocabulary/name_index.h"

namespace mirel {

// The array size comes from HOST_CONSTANT_COUNT, 39 names plus the end record, so a new name needs
// a higher count. Values repeat between groups and need not follow the name: LINE15 is 2 and LINE2
// is 3.
const HostConstant HostConstantTable[HOST_CONSTANT_COUNT + 1] = {
    // Switches, line spacing and tab stops.
    {"FALSE", 0},
    {"TRUE", 1},
    {"SET_OFF", 0},
    {"SET_ON", 1},
    {"TOGGLE", 2},
    {"LINE1", 1},
    {"LINE15", 2},
    {"LINE2", 3},
    {"LINEPROP", 4},
    {"LINEMIN", 5},
    {"LINEFIX", 6},
    {"SET_TAB", 0},
    {"CLEAR_TAB", 1},
    {"CLEAR_ALLTABS", 2},
    // Frame anchors.
    {"FRAMEANCHORPAGE", 1},
    {"FRAMEANCHORPARA", 14},
    {"FRAMEANCHORCHAR", 15},
    // Field types.
    {"TYP_DATEFLD", 0},
    {"TYP_TIMEFLD", 1},
    {"TYP_FILENAMEFLD", 2},
    {"TYP_DBNAMEFLD", 3},
    {"TYP_CHAPTERFLD", 4},
    {"TYP_PAGENUMBERFLD", 5},
    {"TYP_DOCSTATFLD", 6},
    {"TYP_AUTHORFLD", 7},
    {"TYP_SETFLD", 8},
    {"TYP_GETFLD", 9},
    {"TYP_FORMELFLD", 10},
    {"TYP_HIDDENTXTFLD", 11},
    {"TYP_SETREFFLD", 12},
    {"TYP_GETREFFLD", 13},
    {"TYP_DDEFLD", 14},
    {"TYP_MACROFLD", 15},
    {"TYP_INPUTFLD", 16},
    {"TYP_HIDDENPARAFLD", 17},
    {"TYP_DOCINFOFLD", 18},
    {"TYP_DBFLD", 19},
    {"TYP_USERFLD", 20},
    {"TYP_POSTITFLD", 21},
    {"", 0},
};

const HostConstant* FindHostConstant(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  // Built at the first call that gets here and kept from then on; 39 names are well below the 512
  // up to which NameIndex hashes.
  static const NameIndex<HostConstant> index(HostConstantTable);
  return index.find(name, std::strlen(name));
}

}  // namespace mirel
