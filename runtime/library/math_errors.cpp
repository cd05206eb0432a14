/*
 * Computes the math functions and the power operator, and replaces results that count as errors.
 * The checked functions compute first, then classify the operands together with the raw result,
 * and only for an error kind let mathErrorCode() choose the code and overwrite the result.
 * Classification looks at the values alone and reads neither errno nor the floating-point flags.
 */
#include "runtime/library/math_errors.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "common/error_codes.h"
#include "runtime/vm/handlers.h"

namespace mirel::library {

namespace {

// A NaN whose quiet bit is clear: any operation on it is invalid.
bool signalingNaN(double x) {
  if (!std::isnan(x)) return false;
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // Bit 51 is the top bit of the fraction, the quiet bit of an IEEE double.
  return (bits & (uint64_t(1) << 51)) == 0;
}

double evaluate(MathFunction function, double x) {
  switch (function) {
    case MathFunction::Atan:
      return std::atan(x);
    case MathFunction::Cos:
      return std::cos(x);
    case MathFunction::Exp:
      return std::exp(x);
    case MathFunction::Log:
      return std::log(x);
    case MathFunction::Sin:
      return std::sin(x);
    case MathFunction::Sqrt:
      return std::sqrt(x);
    case MathFunction::Tan:
      return std::tan(x);
  }
  return x;
}

}  // namespace

// `x` is the original operand and `value` the result to replace; for None, `value` is left as it
// is.
int16_t mathErrorCode(MathErrorKind kind, bool squareRoot, double x, double& value) {
  switch (kind) {
    case MathErrorKind::Domain:
      // The root of -9 becomes -3.
      value = squareRoot ? -std::sqrt(-x) : DBL_MAX;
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

// An underflow counts only when the result became 0; a subnormal result
// is kept.
MathErrorKind classifyMath1(MathFunction function, double x, double r) {
  // Comes before the switch because the comparisons below are false for a NaN and would let it
  // pass as None.
  if (signalingNaN(x)) return MathErrorKind::Domain;
  switch (function) {
    case MathFunction::Sqrt:
      return x < 0 ? MathErrorKind::Domain : MathErrorKind::None;
    case MathFunction::Log:
      if (x == 0) return MathErrorKind::Singularity;
      return x < 0 ? MathErrorKind::Domain : MathErrorKind::None;
    case MathFunction::Exp:
      // Exp of an infinity is exactly infinity or 0, which the tests below would take for an
      // overflow or underflow.
      if (!std::isfinite(x)) return MathErrorKind::None;
      // Exp(1000) is infinite and so an overflow; Exp(-1000) becomes 0 and so an underflow.
      if (std::isinf(r)) return MathErrorKind::Overflow;
      return r == 0 ? MathErrorKind::Underflow : MathErrorKind::None;
    case MathFunction::Cos:
    case MathFunction::Sin:
    case MathFunction::Tan:
      return std::isinf(x) ? MathErrorKind::Domain : MathErrorKind::None;
    case MathFunction::Atan:
      return MathErrorKind::None;
  }
  return MathErrorKind::None;
}

// Infinite or NaN operands give exact results; a negative base needs a
// whole exponent; 0 to a negative finite power divides by zero.
MathErrorKind classifyPower(double base, double exponent, double r) {
  if (signalingNaN(base) || signalingNaN(exponent)) return MathErrorKind::Domain;
  if (!std::isfinite(base) || !std::isfinite(exponent)) return MathErrorKind::None;
  // Decided before the result is looked at: 0 to the power 5 is exactly 0, not an underflow.
  if (base == 0) return exponent < 0 ? MathErrorKind::Singularity : MathErrorKind::None;
  // -8 to the power 0.5 is a domain error, while -2 to the power 3 passes and gives -8.
  if (base < 0 && exponent != std::trunc(exponent)) return MathErrorKind::Domain;
  if (std::isinf(r)) return MathErrorKind::Overflow;
  return r == 0 ? MathErrorKind::Underflow : MathErrorKind::None;
}

// `error` is written only on an error, so the caller must set it beforehand.
double checkedMath1(MathFunction function, double x, int16_t& error) {
  double r = evaluate(function, x);
  MathErrorKind kind = classifyMath1(function, x, r);
  if (kind != MathErrorKind::None)
    error = mathErrorCode(kind, function == MathFunction::Sqrt, x, r);
  return r;
}

}  // namespace mirel::library

namespace mirel::vm {

double checkedPow(double base, double exponent, int16_t& error) {
  using namespace mirel::library;
  double r = std::pow(base, exponent);
  MathErrorKind kind = classifyPower(base, exponent, r);
  // `r` goes in by reference and comes back as the replacement value; with `squareRoot` false, a
  // domain error gives DBL_MAX whatever the base.
  if (kind != MathErrorKind::None) error = mathErrorCode(kind, false, base, r);
  return r;
}

}  // namespace mirel::vm
