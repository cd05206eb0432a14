// String operators of the accumulator: concatenation, CHR and ASC.
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

void opConcat() {
  VM* m = CPU;
  if (m->accType != DT_STRING) {
    NERROR = ERR_INTERNAL;
    return;
  }
  if (TOP == DT_STRING) {
    m->acc.string += *POPNDSTR;
    return;
  }
  int n = FIXLEN > 0 ? FIXLEN : 0;
  // An empty field appends nothing without an error; for one longer than its memory operand,
  // operandBytes raises the error.
  if (n == 0 || !operandBytes(uint32_t(n))) return;
  MRSTRING field{POPNDFAR, uint16_t(n)};
  m->acc.string += field;
}

void opChr() {
  VM* m = CPU;
  // Codes outside 0..255 are taken modulo 256, so the table is never left.
  int c = uint8_t(*POPNDINT);
  m->accReleaseString();
  corekit::FarPtr table = charTable();
  if (table == 0) {
    NERROR = ERR_OUT_OF_MEMORY;
    m->acc.number = 0.0;
    return;
  }
  // Each entry takes two bytes, so code 65 starts at offset 130.
  m->acc.string = MRSTRING{corekit::farAdd(table, 2 * c), 1};
  m->accType = DT_STRING;
}

void opAsc() {
  VM* m = CPU;
  if (m->accType != DT_STRING) {
    NERROR = ERR_INTERNAL;
    return;
  }
  // The result is signed: byte 200 gives -56; an empty string gives 0.
  double c = int8_t(m->acc.string.length() ? uint8_t(m->acc.string.chars()[0]) : 0);
  // Released before the number is stored, because both share the accumulator's bytes.
  m->acc.string.DELETE();
  m->acc.number = c;
  m->accType = DT_DOUBLE;
}

}  // namespace mirel::vm
