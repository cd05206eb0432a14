// The functions on whole arrays and on variables' storage. An array argument
// (A) is the address of the array variable: a 4-byte cell holding the far
// address of its MRARRAY, null while the array is not dimensioned.
//
// Entry     decorated name  result
// ARRAYLEN  @LEN#XDA        bytes of the array's element storage (below)
// LBOUND    LBOUND#XDAI     lower bound of dimension [d, 1] (0 counts as 1)
// UBOUND    UBOUND#XDAI     upper bound of dimension [d, 1]
// VARPTR    VARPTR#XDA      far address of the variable, as a signed 32-bit number
//
// LEN of a whole array (the compiler's @LEN) is the size of its storage in
// bytes, element count times element size (a string element is its 6-byte
// handle), 0 for an array that is not dimensioned: the same quantity as LEN
// of any other variable that is not a string (a scalar, a record, an
// element), which is its storage size. The element count of a dimension
// comes from UBOUND - LBOUND + 1.
//
// LBOUND and UBOUND raise ERR_NO_ARRAY for an array never dimensioned and ERR_BAD_INDEX for a
// dimension it does not have; the result is then 0.
#pragma once

namespace mirel::library {

void ARRAYLEN(unsigned char* arguments, unsigned char* result);
void LBOUND(unsigned char* arguments, unsigned char* result);
void UBOUND(unsigned char* arguments, unsigned char* result);
void VARPTR(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
