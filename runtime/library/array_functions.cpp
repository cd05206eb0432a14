/*
 * Reads the array variable's cell, resolves it to the array object and stores the answer as a
 * double. Both bound functions share one routine, which stores 0 first so that its error returns
 * leave a defined result.
 */
#include "runtime/library/array_functions.h"

#include "runtime/library/entry_arguments.h"
#include "runtime/values/mrarray.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {

// The array object the array variable of argument 0 names. Null for an
// array not dimensioned (`dimensioned` false) and for an unreadable cell or
// object (then ERR_BAD_POINTER is raised).
const MRARRAY* arrayArgument(unsigned char* arguments, bool& dimensioned) {
  dimensioned = false;
  int32_t cell = 0;
  if (!argumentLong(arguments, 0, cell) || cell == 0) return nullptr;
  // Set before the object is resolved, so that storeBound can tell a bad pointer, whose error is
  // already raised here, from an array not dimensioned.
  dimensioned = true;
  const MRARRAY* array = arrayAt(corekit::FarPtr(cell));
  if (array == nullptr) VM::SETERROR(ERR_BAD_POINTER);
  return array;
}

void storeBound(unsigned char* arguments, unsigned char* result, bool upper) {
  storeResultDouble(result, 0);
  int16_t dimension = 0;
  if (!argumentInt(arguments, 1, dimension)) return;
  if (dimension == 0) dimension = 1;  // omitted, or 0
  bool dimensioned;
  const MRARRAY* array = arrayArgument(arguments, dimensioned);
  if (!dimensioned) return VM::SETERROR(ERR_NO_ARRAY);
  if (array == nullptr) return;
  short lower = 0, high = 0;
  if (!array->GETBOUNDS(dimension, lower, high)) return VM::SETERROR(ERR_BAD_INDEX);
  storeResultDouble(result, upper ? high : lower);
}

}  // namespace

void ARRAYLEN(unsigned char* arguments, unsigned char* result) {
  bool dimensioned;
  const MRARRAY* array = arrayArgument(arguments, dimensioned);
  // An array object with a non-zero error also counts as length 0.
  storeResultDouble(result, array != nullptr && array->error == 0 ? array->size : 0);
}

void LBOUND(unsigned char* arguments, unsigned char* result) {
  storeBound(arguments, result, false);
}

void UBOUND(unsigned char* arguments, unsigned char* result) {
  storeBound(arguments, result, true);
}

void VARPTR(unsigned char* arguments, unsigned char* result) {
  // The cast to int32_t makes addresses from 0x80000000 up negative: 0x80010000 becomes
  // -2147418112.
  storeResultDouble(result, double(int32_t(argumentAddress(arguments, 0))));
}

}  // namespace mirel::library
