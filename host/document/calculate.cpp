/*
 * Evaluates a formula by recursive descent: sum calls product, product calls power, power calls
 * primary, and primary reads a number or goes back to sum for parentheses. All advance the shared
 * position i. An error only clears ok, so a result counts only after calculate has checked ok and
 * the end of the text.
 */
#include "host/document/calculate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mirel::document {

namespace {

struct Parser {
  std::string_view s;
  size_t i = 0;
  bool ok = true;
  int depth = 0;

  void blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool take(char c) {
    blanks();
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  double number() {
    blanks();
    std::string digits;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == ','))
      digits += s[i] == ',' ? '.' : s[i], ++i;
    char* end = nullptr;
    double v = std::strtod(digits.c_str(), &end);
    // strtod stops at a second decimal mark, so "1.2.3" leaves *end set and fails.
    if (digits.empty() || *end) ok = false;
    return v;
  }
  double primary() {
    if (++depth > 200) return ok = false, 0;
    double v;
    if (take('(')) {
      v = sum();
      if (!take(')')) ok = false;
    } else if (take('-')) {
      v = -primary();
    } else if (take('+')) {
      v = primary();
    } else {
      v = number();
    }
    // Divides just the operand before it: "(20+30)%" is 0.5 and "200+10%" is 200.1.
    if (take('%')) v /= 100;
    --depth;
    return v;
  }
  double power() {
    double v = primary();
    // Recursing on the right groups from the right: 2^3^2 is 2^9 = 512.
    if (take('^')) v = std::pow(v, power());
    return v;
  }
  double product() {
    double v = power();
    for (;;) {
      if (take('*')) {
        v *= power();
      } else if (take('/')) {
        double d = power();
        if (d == 0) ok = false;
        v = d == 0 ? 0 : v / d;
      } else {
        return v;
      }
    }
  }
  double sum() {
    double v = product();
    for (;;) {
      if (take('+'))
        v += product();
      else if (take('-'))
        v -= product();
      else
        return v;
    }
  }
};

}  // namespace

bool calculate(std::string_view text, double& value) {
  Parser p{text};
  value = p.sum();
  p.blanks();
  // isfinite turns down overflow such as 10^400 and the NaN of (0-8)^0.5; value is written even
  // when this returns false.
  return p.ok && p.i == text.size() && std::isfinite(value);
}

std::string formatNumber(double value) {
  char buffer[40];
  // Negative zero equals 0 too, so it prints as "0" and not "-0".
  std::snprintf(buffer, sizeof buffer, "%.15g", value == 0 ? 0.0 : value);
  return buffer;
}

}  // namespace mirel::document
