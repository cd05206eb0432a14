// Arithmetic on text, for CALCULATE and formula fields: numbers (a '.' or
// ',' before the decimals), + - * / ^ and %, parentheses, unary signs.
#pragma once
#include <string>
#include <string_view>

namespace mirel::document {

// False when the text is not such an expression or divides by zero.
bool calculate(std::string_view text, double& value);

// The value as the document shows it: up to 15 significant digits.
std::string formatNumber(double value);

}  // namespace mirel::document
