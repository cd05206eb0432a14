// Type rules of the operators: which operand types may meet, and the type
// each operator node takes.
#include <initializer_list>

#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/expressions/operator_table.h"
#include "compiler/symbols/symbol.h"

namespace mirel {

namespace {

// Types that no operator takes: a record (or object), and the missing value
// of a procedure without result.
bool IsUnusable(int16_t type) { return type == DT_POINTER || type == DT_VOID; }

}  // namespace

// Works bottom-up, so both operands are checked before the operator above them. A unary operator
// has no right operand and is compared with its own left type, which leaves an unusable type as
// its one possible clash.
void TypeCheck(ExprNode* node) {
  if (node == nullptr || !node->IsOperator()) return;
  TypeCheck(node->left);
  TypeCheck(node->right);
  if (node->left == nullptr) return;
  int16_t left = node->left->type;
  int16_t right = node->right != nullptr ? node->right->type : left;
  bool clash = IsUnusable(left) || IsUnusable(right) ||
               (left != right && IsStringType(left) != IsStringType(right));
  if (clash) {
    // A void left operand or the operand of a unary operator is blamed first, otherwise the right
    // one; a symbol on that node replaces the plain mismatch with an error that names it.
    ExprNode* offender = left == DT_VOID || node->right == nullptr ? node->left : node->right;
    if (offender->symbol != nullptr) {
      ExpressionDiagnostic(ERR_PROC_DECLARED_OTHERWISE, offender->symbol->name);
    } else {
      ExpressionDiagnostic(ERR_TYPE_MISMATCH);
    }
    return;
  }
  if (IsComparison(node->op)) {
    node->type = DT_DOUBLE;
  } else if (IsStringType(left)) {
    node->type = DT_STRING;
    if (node->op != TK_PLUS) ExpressionDiagnostic(ERR_TYPE_MISMATCH);
  }
}

void PropagateTypes(ExprNode* node) {
  if (node == nullptr || !node->IsOperator()) return;
  PropagateTypes(node->left);
  PropagateTypes(node->right);
  if (node->right == nullptr || node->left == nullptr) {
    node->type = DT_DOUBLE;
    return;
  }
  int16_t left = node->left->type == DT_FIXSTRING ? int16_t(DT_STRING) : node->left->type;
  int16_t right = node->right->type == DT_FIXSTRING ? int16_t(DT_STRING) : node->right->type;
  int16_t type = left > right ? left : right;
  if (type <= DT_DOUBLE) {
    for (ExprNode* operand : {node->left, node->right}) {
      if (operand->IsConstant() && operand->type < type) operand->type = type;
    }
  }
  // A comparison is a number; `/` divides as doubles whatever its operands
  // (`\` is the integer division), so its quotient keeps its fraction.
  bool isDouble = IsComparison(node->op) || (node->op == TK_DIV && type <= DT_DOUBLE);
  node->type = isDouble ? int16_t(DT_DOUBLE) : type;
}

}  // namespace mirel
