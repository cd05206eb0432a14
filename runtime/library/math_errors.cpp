/*
 * Runs a math function and turns the floating-point flags it raised into a BASIC error code and a
 * replacement result. Both checked calls clear the flags, compute, and pass the raw result to a
 * common last step, which classifies the flags and fetches code and value for an error. The flags
 * are the only state between these steps, so no other floating-point work may come in between.
 */
#include "runtime/library/math_errors.h"

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "common/error_codes.h"
#include "runtime/vm/handlers.h"

namespace mirel::library {

int16_t mathErrorCode(MathErrorKind kind, const char* function, double x, double& value) {
  switch (kind) {
    case MathErrorKind::Domain:
      // The square root of -4 gives -2; another domain error, such as the logarithm of -1, gives
      // DBL_MAX.
      value = std::strcmp(function, "sqrt") == 0 ? -std::sqrt(-x) : DBL_MAX;
      return ERR_OVERFLOW;
    case MathErrorKind::Singularity:
      value = 0.0;
      return ERR_ILLEGAL_CALL;
    case MathErrorKind::Underflow:
      value = -DBL_MAX;
      return ERR_OVERFLOW;
    case MathErrorKind::Overflow:
      value = DBL_MAX;
      return ERR_OVERFLOW;
    default:
      return ERR_NONE;
  }
}

// Classifies what the last math call raised. Floating-point exceptions stay
// masked, so nothing traps: the flags are read instead.
static MathErrorKind classify(double result) {
  int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  if (raised & FE_INVALID) return MathErrorKind::Domain;
  if (raised & FE_DIVBYZERO) return MathErrorKind::Singularity;
  if (raised & FE_OVERFLOW) return MathErrorKind::Overflow;
  // A tiny result that is not 0 is kept: only one that vanished to 0 counts as underflow.
  if ((raised & FE_UNDERFLOW) && result == 0.0) return MathErrorKind::Underflow;
  return MathErrorKind::None;
}

// Writes error only when a flag was raised, so the caller must set it to 0 beforehand.
static double finish(double r, const char* name, double x, int16_t& error) {
  MathErrorKind kind = classify(r);
  if (kind == MathErrorKind::None) return r;
  error = mathErrorCode(kind, name, x, r);
  return r;
}

double checkedMath1(double (*f)(double), const char* name, double x, int16_t& error) {
  std::feclearexcept(FE_ALL_EXCEPT);
  double r = f(x);
  return finish(r, name, x, error);
}

}  // namespace mirel::library

namespace mirel::vm {

double checkedPow(double base, double exponent, int16_t& error) {
  std::feclearexcept(FE_ALL_EXCEPT);
  double r = std::pow(base, exponent);
  return mirel::library::finish(r, "pow", base, error);
}

}  // namespace mirel::vm
