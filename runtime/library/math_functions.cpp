/*
 * Adapts double-precision math to the library's entry convention: read the double in parameter 0,
 * compute, store a double. The functions that can fail share one helper, which raises the error
 * first and then still stores the replacement value, so an entry returns normally either way.
 */
#include "runtime/library/math_functions.h"

#include <cmath>

#include "runtime/library/entry_arguments.h"
#include "runtime/library/math_errors.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {

// Applies the function to the D argument; a math error raises its code and
// leaves the replacement value as the result.
void applyChecked(unsigned char* arguments, unsigned char* result, MathFunction function) {
  double x = 0;
  // Without this early return, COS or EXP of a 0 left in x would yield 1 for an argument that was
  // never read.
  if (!argumentDouble(arguments, 0, x)) return storeResultDouble(result, 0);
  int16_t error = 0;
  double value = checkedMath1(function, x, error);
  if (error != 0) VM::SETERROR(error);
  storeResultDouble(result, value);
}

}  // namespace

void ABS(unsigned char* arguments, unsigned char* result) {
  double x = 0;
  argumentDouble(arguments, 0, x);
  storeResultDouble(result, std::fabs(x));  // and ABS(-0) is 0, not -0
}

void SGN(unsigned char* arguments, unsigned char* result) {
  double x = 0;
  argumentDouble(arguments, 0, x);
  // Both comparisons are false for 0, -0 and NaN, so each of these gives plain 0.
  storeResultDouble(result, x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0);
}

void ATN(unsigned char* a, unsigned char* r) { applyChecked(a, r, MathFunction::Atan); }
void COS(unsigned char* a, unsigned char* r) { applyChecked(a, r, MathFunction::Cos); }
void EXP(unsigned char* a, unsigned char* r) { applyChecked(a, r, MathFunction::Exp); }
void LOG(unsigned char* a, unsigned char* r) { applyChecked(a, r, MathFunction::Log); }
void SIN(unsigned char* a, unsigned char* r) { applyChecked(a, r, MathFunction::Sin); }
void SQR(unsigned char* a, unsigned char* r) { applyChecked(a, r, MathFunction::Sqrt); }
void TAN(unsigned char* a, unsigned char* r) { applyChecked(a, r, MathFunction::Tan); }

}  // namespace mirel::library
