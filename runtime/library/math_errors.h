// The run time's math-error handling: domain, singularity, overflow and
// underflow of the standard math functions become BASIC error codes. The
// case is decided from the arguments and the result, as the floating-point
// exception flags would tell it, without touching the flags.
#pragma once
#include <cstdint>

namespace mirel::library {

enum class MathErrorKind { None, Domain, Singularity, Overflow, Underflow };

// The one-argument functions of the standard library that BASIC calls.
enum class MathFunction : uint8_t { Atan, Cos, Exp, Log, Sin, Sqrt, Tan };

// The error code and replacement value for a math error with argument x;
// only the square root has its own replacement of a domain error (the
// replacement is what the library would return; a step that ends with an
// error never shows it).
int16_t mathErrorCode(MathErrorKind kind, bool squareRoot, double x, double& value);

// What the function raised for argument x and result r.
MathErrorKind classifyMath1(MathFunction function, double x, double r);
// What pow(base, exponent) raised with result r.
MathErrorKind classifyPower(double base, double exponent, double r);

// Runs a one-argument math function with error detection.
double checkedMath1(MathFunction function, double x, int16_t& error);

}  // namespace mirel::library
