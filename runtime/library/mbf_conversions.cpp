#include "runtime/library/mbf_conversions.h"

#include "runtime/vm/vm.h"

namespace mirel::library {

// The result area arrives zeroed: a double 0 or a null text, which the
// machine replaces by 0 anyway once the error is set.
void CVSMBF(unsigned char*, unsigned char*) { VM::SETERROR(ERR_NOT_IMPLEMENTED); }
void CVDMBF(unsigned char*, unsigned char*) { VM::SETERROR(ERR_NOT_IMPLEMENTED); }
void MKSMBF(unsigned char*, unsigned char*) { VM::SETERROR(ERR_NOT_IMPLEMENTED); }
void MKDMBF(unsigned char*, unsigned char*) { VM::SETERROR(ERR_NOT_IMPLEMENTED); }

}  // namespace mirel::library
