// The Microsoft Binary Format conversions. This run time does not offer
// them: each entry reports ERR_NOT_IMPLEMENTED "Nicht implementiert" and yields the neutral
// value (0, or the empty text).
#pragma once

namespace mirel::library {

void CVSMBF(unsigned char* arguments, unsigned char* result);  // CVSMBF#XDF
void CVDMBF(unsigned char* arguments, unsigned char* result);  // CVDMBF#XDF
void MKSMBF(unsigned char* arguments, unsigned char* result);  // MKSMBF#XCS
void MKDMBF(unsigned char* arguments, unsigned char* result);  // MKDMBF#XCD

}  // namespace mirel::library
