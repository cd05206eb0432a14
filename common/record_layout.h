// The layout of the descriptor records of a module block: kinds, lengths and
// field offsets. The compiler writes the records with these names and the
// module view, the loader and the debugger read them with the same names.
#pragma once
#include <cstdint>

namespace mirel {

// Record kinds of the descriptor records.
enum RecordKind : uint8_t {
  REC_END = 0,
  REC_ANY = '?',  // iteration filter: every kind
  REC_MODULE = 'M',
  REC_LIBRARY = 'D',
  REC_LIBRARY_TYPED = 'Y',
  REC_CODE = 'c',
  REC_DATA = 'd',
  REC_CLEANUP = 'i',
  REC_VARIABLE = 'V',
  REC_ARRAY = 'A',
  REC_TYPE = 'T',
  REC_CLASS = 'C',
  REC_ZONE = 'z',
  REC_PROCEDURE = 'P',
  REC_EXTERNAL = 'X',
  REC_LOCAL_PROCEDURE = 'L',
};

// The head every record begins with.
constexpr int REC_SERIAL = 0;  // 16 bits: serial of the described symbol
constexpr int REC_OWNER = 2;   // 16 bits: owner, base class ('C') or 0
constexpr int REC_LENGTH = 4;  // 8 bits: bytes of the record ('i': of its fixed part)
constexpr int REC_KIND = 5;    // 8 bits: RecordKind

// The two words every kind beyond the head may have.
constexpr int REC_FIELD6 = 6;  // 'z': zone size, 'c': code size, 'd': data size, 'i': count
constexpr int REC_FIELD8 =
    8;  // 'P','L': code address, 'X': link index, 'z': zone number, 'i': mode

// Fields of 'V' (variable), 'A' (array), 'T'/'C' (definition) and 'z' (zone).
constexpr int REC_VAR_SIZE = REC_FIELD6;     // 'V','A' (4), 'T','C': bytes
constexpr int REC_VAR_ADDRESS = REC_FIELD8;  // 'V','A': offset in its data area or frame
constexpr int REC_VAR_TYPEDEF = 10;          // 'V','A': serial of the TYPE/CLASS
constexpr int REC_VAR_TYPE = 12;             // 'V','A': DATATYPE byte, 9 = pointer to a record
constexpr int REC_VAR_ACCESS = 13;           // 'V','A': access letter R, U or T
constexpr int REC_ARRAY_DIMS = 14;           // 'A': dimensions
constexpr int REC_ZONE_SIZE = REC_FIELD6;    // 'z': data size of the zone
constexpr int REC_ZONE_NUMBER = REC_FIELD8;  // 'z': zone number, also its addressing mode

// Fields of 'P', 'X' and 'L' (procedures).
constexpr int REC_PROC_PARAM_BYTES = REC_FIELD6;
constexpr int REC_PROC_ADDRESS = REC_FIELD8;  // 'P','L': code address; 'X': link index
constexpr int REC_PROC_CLASS = 10;            // serial of the class of a method
constexpr int REC_PROC_RESULT = 12;           // result DATATYPE byte, 9 = pointer
constexpr int REC_PROC_ACCESS = 13;           // access letter
constexpr int REC_PROC_LIBRARY = 14;          // serial of the library entry, 0 none
constexpr int REC_PROC_DECL = 16;             // declNumber: LINK number or host command number
constexpr int REC_PROC_SLOT = 18;             // low byte of the virtual slot
constexpr int REC_PROC_CALLCONV = 19;
constexpr uint8_t RECORD_POINTER_TYPE = 9;

// Lengths of the records as the compiler writes them.
constexpr uint8_t REC_HEAD_LENGTH = 6;   // 'M', 'D', 'Y' and the end record
constexpr uint8_t REC_AREA_LENGTH = 10;  // 'c', 'd', 'z'; the fixed part of 'i'
constexpr uint8_t REC_VARIABLE_LENGTH = 14;
constexpr uint8_t REC_ARRAY_LENGTH = 16;
constexpr uint8_t REC_DEFINITION_LENGTH = 8;  // 'T', 'C'
constexpr uint8_t REC_PROCEDURE_LENGTH = 20;  // 'P', 'X', 'L': the longest record
constexpr int REC_CLEANUP_ENTRY_BYTES = 4;    // per entry after the fixed part of 'i'

// Smallest lengths of the kinds whose fields are read; shorter ones are damage.
constexpr uint8_t minimumRecordLength(uint8_t kind) {
  switch (kind) {
    case REC_VARIABLE:
      return REC_VARIABLE_LENGTH;
    case REC_ARRAY:
      return REC_ARRAY_LENGTH;
    case REC_TYPE:
    case REC_CLASS:
      return REC_DEFINITION_LENGTH;
    case REC_CODE:
    case REC_DATA:
    case REC_CLEANUP:
    case REC_ZONE:
      return REC_AREA_LENGTH;
    case REC_PROCEDURE:
    case REC_EXTERNAL:
    case REC_LOCAL_PROCEDURE:
      return REC_PROCEDURE_LENGTH;
    default:
      return REC_HEAD_LENGTH;
  }
}

}  // namespace mirel
