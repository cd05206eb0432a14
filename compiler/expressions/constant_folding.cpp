// Constant folding: an operator whose operands are constants is computed at
// compile time, with the results the machine's operators give, so that a
// program computes the same whether a value is a constant or a variable.
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/expressions/operator_table.h"

namespace mirel {

namespace {

// The operands of \, MOD and the bit operations must be 32-bit integers.
bool InIntegerRange(double a, double b) {
  if (std::fabs(a) <= LONG_HIGHEST && std::fabs(b) <= LONG_HIGHEST) return true;
  ExpressionDiagnostic(ERR_OVERFLOW);
  return false;
}

// The power operator with the machine's math errors: an invalid operation
// and an overflow are ERR_OVERFLOW, a division by zero (0 raised to a negative power)
// is 5, a result that underflows to 0 is 6.
double Power(double a, double b) {
  std::feclearexcept(FE_ALL_EXCEPT);
  double r = std::pow(a, b);
  int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  if (raised & FE_INVALID) {
    ExpressionDiagnostic(ERR_OVERFLOW);
    return DBL_MAX;
  }
  if (raised & FE_DIVBYZERO) {
    ExpressionDiagnostic(ERR_ILLEGAL_CALL);
    return 0.0;
  }
  if (raised & FE_OVERFLOW) {
    ExpressionDiagnostic(ERR_OVERFLOW);
    return DBL_MAX;
  }
  if ((raised & FE_UNDERFLOW) && r == 0.0) {
    ExpressionDiagnostic(ERR_OVERFLOW);
    return -DBL_MAX;
  }
  return r;
}

// Three-way comparison of strings as the machine makes it: byte by byte as
// unsigned characters, a prefix before its extensions.
int CompareStrings(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }

bool Holds(uint16_t relation, int c) {
  switch (relation) {
    case TK_EQ:
      return c == 0;
    case TK_NE:
      return c != 0;
    case TK_LE:
      return c <= 0;
    case TK_GE:
      return c >= 0;
    case TK_LT:
      return c < 0;
    default:
      return c > 0;
  }
}

bool HoldsNumber(uint16_t relation, double a, double b) {
  switch (relation) {
    case TK_EQ:
      return a == b;
    case TK_NE:
      return a != b;
    case TK_LE:
      return a <= b;
    case TK_GE:
      return a >= b;
    case TK_LT:
      return a < b;
    default:
      return a > b;
  }
}

// Concatenation, cut at the longest run-time string as the machine cuts it.
bool Concatenate(ExprNode* a, const ExprNode* b) {
  size_t la = a->text ? std::strlen(a->text) : 0, lb = b->text ? std::strlen(b->text) : 0;
  if (la + lb > MAX_STRING_LENGTH) lb = la >= MAX_STRING_LENGTH ? 0 : MAX_STRING_LENGTH - la;
  char* joined = static_cast<char*>(std::malloc(la + lb + 1));
  if (joined == nullptr) {
    ExpressionDiagnostic(ERR_OUT_OF_MEMORY);
    return false;
  }
  if (la) std::memcpy(joined, a->text, la);
  if (lb) std::memcpy(joined + la, b->text, lb);
  joined[la + lb] = 0;
  std::free(a->text);
  a->text = joined;
  return true;
}

// A folded number keeps the type of its left operand while that type holds
// it exactly; otherwise it takes the smallest type that does.
void KeepOrWiden(ExprNode* constant) {
  double v = constant->value;
  bool whole = v == std::trunc(v);
  if (constant->type == DT_INTEGER && !(whole && v >= INTEGER_LOWEST && v <= INTEGER_HIGHEST)) {
    constant->type = whole && std::fabs(v) <= LONG_HIGHEST ? DT_LONG : DT_DOUBLE;
  } else if (constant->type == DT_LONG && !(whole && std::fabs(v) <= LONG_HIGHEST)) {
    constant->type = DT_DOUBLE;
  }
}

}  // namespace

bool OperatorNode::Fold() {
  ExprNode* a = left;
  const ExprNode* b = right;
  if (a == nullptr) return false;
  bool strings = IsStringType(a->type) || (b != nullptr && IsStringType(b->type));
  if (strings) {
    if (b == nullptr || !IsStringType(a->type) || !IsStringType(b->type)) return false;
    if (op == TK_PLUS) return Concatenate(a, b);
    if (!IsComparison(op)) return false;
    int c = CompareStrings(a->text, b->text);
    std::free(a->text);
    a->text = nullptr;
    a->value = Holds(op, c) ? TRUE_VALUE : FALSE_VALUE;
    a->type = DT_INTEGER;
    return true;
  }
  double x = a->value;
  double y = b != nullptr ? b->value : 0.0;
  double r;
  switch (op) {
    case TK_NEGATE:
      r = -x;
      break;
    case TK_NOT:
      r = double(~truncToInt32(x));
      break;
    case TK_POWER:
      r = Power(x, y);
      break;
    case TK_MUL:
      r = x * y;
      break;
    case TK_PLUS:
      r = x + y;
      break;
    case TK_MINUS:
      r = x - y;
      break;
    case TK_DIV:
      if (y == 0.0) {
        ExpressionDiagnostic(ERR_DIVISION_BY_ZERO);
        r = DBL_MAX;
      } else {
        r = x / y;
      }
      break;
    case TK_IDIV:
    case TK_MOD: {
      if (!InIntegerRange(x, y)) {
        r = 0.0;
        break;
      }
      // Both operands rounded half away from zero, as the machine's IDIV
      // and MOD take them.
      int64_t i = roundToInt32(x), j = roundToInt32(y);
      if (j == 0) {
        ExpressionDiagnostic(ERR_DIVISION_BY_ZERO);
        r = LONG_HIGHEST;
      } else {
        r = double(op == TK_IDIV ? i / j : i % j);
      }
      break;
    }
    case TK_AND:
    case TK_OR:
    case TK_XOR:
    case TK_EQV:
    case TK_IMP: {
      if (!InIntegerRange(x, y)) {
        r = 0.0;
        break;
      }
      uint32_t i = uint32_t(truncToInt32(x)), j = uint32_t(truncToInt32(y));
      uint32_t bits = op == TK_AND   ? i & j
                      : op == TK_OR  ? i | j
                      : op == TK_XOR ? i ^ j
                      : op == TK_EQV ? ~(i ^ j)
                                     : ~i | j;
      r = double(int32_t(bits));
      break;
    }
    default:
      if (!IsComparison(op)) return false;
      a->value = HoldsNumber(op, x, y) ? TRUE_VALUE : FALSE_VALUE;
      a->type = DT_INTEGER;
      return true;
  }
  a->value = r;
  KeepOrWiden(a);
  return true;
}

bool FoldTree(ExprNode* node) {
  if (node == nullptr || !node->IsOperator()) return false;
  if (node->left != nullptr && node->left->IsOperator() && FoldTree(node->left)) {
    node->left = TakeFoldedConstant(node->left);
  }
  if (node->right != nullptr && node->right->IsOperator() && FoldTree(node->right)) {
    node->right = TakeFoldedConstant(node->right);
  }
  bool constants = node->left != nullptr && node->left->IsConstant() &&
                   (node->right == nullptr || node->right->IsConstant());
  if (!constants || !node->Fold()) return false;
  node->type = DT_DOUBLE;
  delete node->right;
  node->right = nullptr;
  return true;
}

ExprNode* TakeFoldedConstant(ExprNode* folded) {
  ExprNode* constant = folded->left;
  folded->left = nullptr;
  constant->parenthesized |= folded->parenthesized;
  delete folded;
  return constant;
}

ExprNode* FoldInPlace(ExprNode* node) { return FoldTree(node) ? TakeFoldedConstant(node) : node; }

}  // namespace mirel
