// The run time's math-error handling: domain, singularity, overflow and
// underflow of the standard math functions become BASIC error codes.
#pragma once
#include <cstdint>

namespace mirel::library {

enum class MathErrorKind { None, Domain, Singularity, Overflow, Underflow };

// The error code and replacement value for a math error of the function
// named `function` with argument x (the replacement is what the library
// would return; a step that ends with an error never shows it).
int16_t mathErrorCode(MathErrorKind kind, const char* function, double x, double& value);

// Runs a one-argument math function with error detection.
double checkedMath1(double (*f)(double), const char* name, double x, int16_t& error);

}  // namespace mirel::library
