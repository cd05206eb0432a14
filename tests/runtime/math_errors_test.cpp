// The math-error cases decided from arguments and results must be the ones
// the floating-point exception flags report: every edge argument of every
// function (and a grid of pow operands) gives the same code and the same
// value bits as a run that clears and reads the flags.
#include "runtime/library/math_errors.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/error_codes.h"
#include "runtime/vm/handlers.h"

using namespace mirel::library;

namespace {

// The rule as the flags tell it.
MathErrorKind flagsKind(double r) {
  // The order of the tests below matters, since an operation can raise several flags and the first
  // match decides.
  int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  if (raised & FE_INVALID) return MathErrorKind::Domain;
  if (raised & FE_DIVBYZERO) return MathErrorKind::Singularity;
  if (raised & FE_OVERFLOW) return MathErrorKind::Overflow;
  // Underflow counts only when nothing is left of the result. exp(-708.5) is subnormal but not
  // zero and is no error; exp(-746) is zero and is one.
  if ((raised & FE_UNDERFLOW) && r == 0.0) return MathErrorKind::Underflow;
  return MathErrorKind::None;
}

double call(MathFunction f, double x) {
  // volatile: the call happens here, between clearing and reading the flags.
  volatile double v = x;
  switch (f) {
    case MathFunction::Atan:
      return std::atan(v);
    case MathFunction::Cos:
      return std::cos(v);
    case MathFunction::Exp:
      return std::exp(v);
    case MathFunction::Log:
      return std::log(v);
    case MathFunction::Sin:
      return std::sin(v);
    case MathFunction::Sqrt:
      return std::sqrt(v);
    case MathFunction::Tan:
      return std::tan(v);
  }
  // Reached only for a value that none of the cases names.
  return 0;
}

struct Outcome {
  int16_t code;
  double value;
};

Outcome byFlags1(MathFunction f, double x) {
  // The flags are sticky: without clearing, one raised by an earlier call or comparison would be
  // charged to this function.
  std::feclearexcept(FE_ALL_EXCEPT);
  double r = call(f, x);
  MathErrorKind kind = flagsKind(r);
  int16_t code = 0;
  if (kind != MathErrorKind::None) code = mathErrorCode(kind, f == MathFunction::Sqrt, x, r);
  // r is returned after mathErrorCode has run, since an error replaces the result as well as
  // setting a code.
  return {code, r};
}

Outcome byFlagsPower(double a, double b) {
  std::feclearexcept(FE_ALL_EXCEPT);
  // As in call, volatile keeps the computation from being folded or moved out from between the
  // clearing and the reading of the flags.
  volatile double va = a, vb = b;
  double r = std::pow(va, vb);
  MathErrorKind kind = flagsKind(r);
  int16_t code = 0;
  if (kind != MathErrorKind::None) code = mathErrorCode(kind, false, a, r);
  return {code, r};
}

// Compares bytes because == would take 0.0 and -0.0 for equal. NaNs count as the same whatever
// their sign or payload.
bool sameBits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Unlike a quiet NaN, this one raises FE_INVALID when it is used in arithmetic, so the two need
// separate cases.
double signalingNaN() { return std::numeric_limits<double>::signaling_NaN(); }

std::vector<double> edgeArguments() {
  const double inf = HUGE_VAL;
  // Many values sit on either side of a limit. exp(709.78) is finite and exp(709.79) overflows;
  // exp(-745) is still the smallest subnormal and exp(-745.2) is zero. As exponents of 2, 1024
  // overflows, -1074 gives DBL_TRUE_MIN and -1075 rounds to zero. 4503599627370497 is a large odd
  // integer, for the sign of negative bases.
  std::vector<double> values = {0.0,           -0.0,         1.0,           -1.0,
                                0.5,           -0.5,         2.0,           -2.0,
                                3.0,           -3.0,         M_PI / 2,      -M_PI / 2,
                                M_PI,          1e-300,       -1e-300,       DBL_MIN,
                                -DBL_MIN,      DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN / 3,
                                DBL_MAX,       -DBL_MAX,     1e300,         -1e300,
                                1e22,          709.0,        709.78,        709.79,
                                710.0,         -708.0,       -708.5,        -744.0,
                                -745.0,        -745.2,       -746.0,        -1000.0,
                                1000.0,        1024.0,       -1074.0,       -1075.0,
                                -1076.0,       0.1,          1e15,          4503599627370497.0,
                                inf,           -inf,         std::nan(""),  -std::nan(""),
                                signalingNaN()};
  return values;
}

const MathFunction FUNCTIONS[] = {MathFunction::Atan, MathFunction::Cos, MathFunction::Exp,
                                  MathFunction::Log,  MathFunction::Sin, MathFunction::Sqrt,
                                  MathFunction::Tan};

TEST(MathErrors, EveryFunctionAgreesWithTheFlagsOnEdgeArguments) {
  for (MathFunction f : FUNCTIONS) {
    for (double x : edgeArguments()) {
      Outcome expected = byFlags1(f, x);
      // Starts at 0 for each call, so a code from the previous argument cannot pass for this
      // one's.
      int16_t code = 0;
      double value = checkedMath1(f, x, code);
      EXPECT_EQ(code, expected.code) << "function " << int(f) << " of " << x;
      EXPECT_TRUE(sameBits(value, expected.value))
          << "function " << int(f) << " of " << x << ": " << value << " vs " << expected.value;
    }
  }
}

TEST(MathErrors, PowerAgreesWithTheFlagsOnAGridOfOperands) {
  std::vector<double> operands = edgeArguments();
  // Adds exponents that are not integers, which are invalid for negative finite bases, and sizes
  // that push moderate bases over the limits: 10 ^ 400 overflows and 10 ^ -400 vanishes. With
  // these there are 60 operands, hence 3600 pairs.
  for (double e : {0.25, -0.25, 1.5, -1.5, 10.0, -10.0, 400.0, -400.0, 2000.0, -2000.0, 1e10})
    operands.push_back(e);
  for (double a : operands) {
    for (double b : operands) {
      Outcome expected = byFlagsPower(a, b);
      int16_t code = 0;
      double value = mirel::vm::checkedPow(a, b, code);
      EXPECT_EQ(code, expected.code) << a << " ^ " << b;
      EXPECT_TRUE(sameBits(value, expected.value)) << a << " ^ " << b;
    }
  }
}

// The codes themselves, as programs see them.
struct KnownCase {
  MathFunction function;
  double x;
  int16_t code;
  double value;
};

TEST(MathErrors, KnownCasesKeepTheirCodesAndReplacements) {
  // A domain error gives DBL_MAX, except that Sqrt gives the negated root of the absolute value:
  // -4 becomes -2. A pole gives 0 with ERR_ILLEGAL_CALL, and a vanished result gives -DBL_MAX with
  // the overflow code. exp of minus infinity is exactly 0 and therefore no error.
  const KnownCase cases[] = {
      {MathFunction::Sqrt, -4, ERR_OVERFLOW, -2},
      {MathFunction::Sqrt, -0.0, 0, -0.0},
      {MathFunction::Log, 0, ERR_ILLEGAL_CALL, 0},
      {MathFunction::Log, -0.0, ERR_ILLEGAL_CALL, 0},
      {MathFunction::Log, -1, ERR_OVERFLOW, DBL_MAX},
      {MathFunction::Exp, 710, ERR_OVERFLOW, DBL_MAX},
      {MathFunction::Exp, -746, ERR_OVERFLOW, -DBL_MAX},
      {MathFunction::Exp, -HUGE_VAL, 0, 0},
      {MathFunction::Sin, HUGE_VAL, ERR_OVERFLOW, DBL_MAX},
      {MathFunction::Atan, HUGE_VAL, 0, M_PI / 2},
  };
  for (const KnownCase& c : cases) {
    int16_t code = 0;
    double value = checkedMath1(c.function, c.x, code);
    EXPECT_EQ(code, c.code) << int(c.function) << " of " << c.x;
    // The comparison by bits also checks that the square root of -0.0 keeps its sign.
    EXPECT_TRUE(sameBits(value, c.value)) << int(c.function) << " of " << c.x << ": " << value;
  }
  int16_t code = 0;
  EXPECT_EQ(mirel::vm::checkedPow(0, -1, code), 0.0);
  EXPECT_EQ(code, ERR_ILLEGAL_CALL);
  code = 0;
  // 1.0 / 3 is not an integer, so a negative base is a domain error here, although -8 has a real
  // cube root.
  EXPECT_EQ(mirel::vm::checkedPow(-8, 1.0 / 3, code), DBL_MAX);
  EXPECT_EQ(code, ERR_OVERFLOW);
  code = 0;
  // The true result is too small for a double and becomes zero, which is reported like the
  // underflow of Exp.
  EXPECT_EQ(mirel::vm::checkedPow(10, -400, code), -DBL_MAX);
  EXPECT_EQ(code, ERR_OVERFLOW);
}

}  // namespace
