// Assignment and the two halves of a FOR loop.
#include <cmath>
#include <new>

#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/class_lookup.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/expressions/operator_table.h"
#include "compiler/symbols/symbol.h"

namespace mirel {

namespace {

bool IsNumericType(int16_t type) { return type >= DT_INTEGER && type <= DT_DOUBLE; }

// What can be stored into: a variable, a member, an array element.
bool IsPlace(const ExprNode* node) {
  if (node == nullptr || node->symbol == nullptr || node->IsOperator()) return false;
  int kind = node->NodeKind();
  return kind == NK_LEAF || kind == NK_VARIABLE || kind == NK_ELEMENT;
}

bool IsUnit(const ExprNode* node) {
  return node != nullptr && node->IsConstant() && node->type < DT_STRING &&
         (node->value == 1.0 || node->value == -1.0);
}

bool IsSameVariable(const ExprNode* node, const ExprNode* target) {
  return node != nullptr && node->IsPlainVariable() && node->symbol == target->symbol;
}

// INC and DEC wrap INTEGER and LONG values around; a store checks the
// range (ERR_OVERFLOW). So only a DOUBLE variable is stepped by them.
bool StepsInPlace(const ExprNode* target) { return target->type == DT_DOUBLE; }

// +1 or -1 when `value` is `target + c`, `c + target` or `target - c` with c
// the constant 1 or -1 and target a DOUBLE variable; 0 otherwise.
int IncrementOf(const ExprNode* target, const ExprNode* value) {
  if (!target->IsPlainVariable() || !StepsInPlace(target)) return 0;
  if (value == nullptr || !value->IsOperator() || value->right == nullptr) return 0;
  if (value->op == TK_PLUS) {
    if (IsSameVariable(value->left, target) && IsUnit(value->right))
      return int(value->right->value);
    if (IsSameVariable(value->right, target) && IsUnit(value->left)) return int(value->left->value);
  } else if (value->op == TK_MINUS) {
    if (IsSameVariable(value->left, target) && IsUnit(value->right)) {
      return -int(value->right->value);
    }
  }
  return 0;
}

}  // namespace

void Assign(Expression* target, Expression* value) {
  if (Job().codeEmitter == nullptr || target == nullptr || value == nullptr) return;
  ExprNode* place = target->root;
  ExprNode* source = value->root;
  if (source == nullptr) return;
  if (!IsPlace(place)) {
    ExpressionDiagnostic(ERR_VARIABLE_EXPECTED);
    return;
  }
  // A pointer's node has the type LONG already.
  int16_t placeType = place->type;
  if ((IsStringType(placeType) && IsNumericType(source->type)) ||
      (IsNumericType(placeType) && IsStringType(source->type))) {
    ExpressionDiagnostic(ERR_TYPE_MISMATCH);
    return;
  }
  if (int step = IncrementOf(place, source)) {
    GenerateAs(place, step > 0 ? OP_INC : OP_DEC);
    return;
  }
  GenerateExpression(value);
  GenerateAs(place, OP_ST);
  auto* variable = static_cast<VariableNode*>(place);
  if (variable->member != nullptr && variable->symbol->dataType == DT_POINTER) {
    CallMemberSet(*variable);
  }
}

void StepLoopVariable(Expression* step, Expression* variable) {
  if (Job().codeEmitter == nullptr || step == nullptr || variable == nullptr) return;
  ExprNode* place = variable->root;
  if (!IsPlace(place)) {
    ExpressionDiagnostic(ERR_VARIABLE_EXPECTED);
    return;
  }
  double amount = ConstValue(step);
  if ((amount == 1.0 || amount == -1.0) && StepsInPlace(place)) {
    GenerateAs(place, amount > 0 ? OP_INC : OP_DEC);
    return;
  }
  int16_t type = place->type;
  if (!IsNumericType(type)) {
    ExpressionDiagnostic(ERR_TYPE_MISMATCH);
    return;
  }
  double magnitude = std::fabs(amount);
  if ((type == DT_INTEGER && magnitude > INTEGER_HIGHEST) ||
      (type == DT_LONG && magnitude > LONG_HIGHEST)) {
    ExpressionDiagnostic(ERR_OVERFLOW);
    magnitude = 1.0;
  }
  uint8_t base = amount >= 0 ? OP_ADD : OP_SUB;
  GenerateAs(place, -1);
  Job().codeEmitter->EmitNumber(uint8_t(base | (type & 3)), type, magnitude);
  GenerateAs(place, OP_ST);
}

void CompareLoopVariable(Expression* end, uint16_t relation, Expression* variable) {
  if (Job().codeEmitter == nullptr || end == nullptr || variable == nullptr) return;
  if (end->root == nullptr || variable->root == nullptr) return;
  if (relation != TK_GT && relation != TK_LT) return;
  // The test borrows both trees and gives them back afterwards.
  OperatorNode* test = new (std::nothrow) OperatorNode();
  if (test == nullptr) {
    ExpressionDiagnostic(ERR_OUT_OF_MEMORY);
    return;
  }
  test->op = relation;
  test->left = variable->root;
  test->right = end->root;
  TypeCheck(test);
  PropagateTypes(test);
  // Folding could only replace operands here: the variable is no constant.
  if (!test->left->IsConstant()) FoldTree(test);
  variable->root = test->left;
  end->root = test->right;
  test->Generate();
  test->left = nullptr;
  test->right = nullptr;
  delete test;
}

}  // namespace mirel
