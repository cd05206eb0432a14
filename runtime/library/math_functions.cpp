#include "runtime/library/math_functions.h"

#include <cmath>

#include "runtime/library/entry_arguments.h"
#include "runtime/library/math_errors.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

namespace {

// Applies f to the D argument; a math error raises its code and leaves the
// replacement value as the result.
void applyChecked(unsigned char* arguments, unsigned char* result, double (*f)(double),
                  const char* name) {
  double x = 0;
  if (!argumentDouble(arguments, 0, x)) return storeResultDouble(result, 0);
  int16_t error = 0;
  double value = checkedMath1(f, name, x, error);
  if (error != 0) VM::SETERROR(error);
  storeResultDouble(result, value);
}

// The standard library's functions by name: the overload set of <cmath>
// cannot be passed as a pointer, and the name selects the replacement of a
// domain error ("sqrt").
double arcTangent(double x) { return std::atan(x); }
double cosine(double x) { return std::cos(x); }
double exponential(double x) { return std::exp(x); }
double logarithm(double x) { return std::log(x); }
double sine(double x) { return std::sin(x); }
double squareRoot(double x) { return std::sqrt(x); }
double tangent(double x) { return std::tan(x); }

}  // namespace

void ABS(unsigned char* arguments, unsigned char* result) {
  double x = 0;
  argumentDouble(arguments, 0, x);
  storeResultDouble(result, std::fabs(x));  // and ABS(-0) is 0, not -0
}

void SGN(unsigned char* arguments, unsigned char* result) {
  double x = 0;
  argumentDouble(arguments, 0, x);
  storeResultDouble(result, x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0);
}

void ATN(unsigned char* a, unsigned char* r) { applyChecked(a, r, arcTangent, "atan"); }
void COS(unsigned char* a, unsigned char* r) { applyChecked(a, r, cosine, "cos"); }
void EXP(unsigned char* a, unsigned char* r) { applyChecked(a, r, exponential, "exp"); }
void LOG(unsigned char* a, unsigned char* r) { applyChecked(a, r, logarithm, "log"); }
void SIN(unsigned char* a, unsigned char* r) { applyChecked(a, r, sine, "sin"); }
void SQR(unsigned char* a, unsigned char* r) { applyChecked(a, r, squareRoot, "sqrt"); }
void TAN(unsigned char* a, unsigned char* r) { applyChecked(a, r, tangent, "tan"); }

}  // namespace mirel::library
