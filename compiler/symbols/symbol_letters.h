// Letters that stand for types and access levels in description records and
// decorated names.
#pragma once
#include <cstdint>

#include "common/datatype.h"
#include "compiler/symbols/symbol.h"

namespace mirel {

// "ILSDCFRVV" by DATATYPE; '?' outside 0..8.
inline char typeLetter(int16_t type) { return type >= 0 && type <= 8 ? TYPE_LETTERS[type] : '?'; }

// R PRIVATE, T PROTECTED, U PUBLIC (also anything else).
inline uint8_t accessLetter(int16_t access) {
  switch (access) {
    case ACCESS_PRIVATE:
      return 'R';
    case ACCESS_PROTECTED:
      return 'T';
    default:
      return 'U';
  }
}

}  // namespace mirel
