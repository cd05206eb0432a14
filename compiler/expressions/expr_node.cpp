/*
 * Builds, destroys and inspects the nodes of expression trees. The creating functions take
 * ownership of the operands and argument lists passed in and destroy them when they return null,
 * so a caller must not free them afterwards. Deleting a root frees the tree below it, while
 * symbols are only borrowed. The walks at the end measure depth, search for operators through
 * nested argument lists, and retype constants; GenerateAs lends a node an operation for a single
 * Generate call.
 */
#include "compiler/expressions/expr_node.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "compiler/expressions/expression.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/expressions/operator_table.h"
#include "compiler/symbols/symbol.h"

namespace mirel {

namespace {

// The storage type of a symbol's value: a pointer is a LONG.
int16_t ValueTypeOf(const Symbol* symbol) {
  return symbol->isPointer ? int16_t(DT_LONG) : symbol->dataType;
}

template <class Node>
Node* Allocate() {
  Node* node = new (std::nothrow) Node();
  if (node == nullptr) ExpressionDiagnostic(ERR_OUT_OF_MEMORY);
  return node;
}

// Works on the magnitude, so -32768 becomes LONG here, although NarrowConstant makes it INTEGER. A
// fraction such as 2.5 is DOUBLE whatever its size.
int16_t SmallestType(double value) {
  double magnitude = std::fabs(value);
  if (value != std::trunc(value)) return DT_DOUBLE;
  if (magnitude <= INTEGER_HIGHEST) return DT_INTEGER;
  if (magnitude <= LONG_HIGHEST) return DT_LONG;
  return DT_DOUBLE;
}

}  // namespace

// ---- the base --------------------------------------------------------------

ExprNode::~ExprNode() {
  // The text is released with free, so whoever sets it must use malloc. An operand that is to
  // outlive its operator must be detached first by setting left or right to null.
  std::free(text);
  delete left;
  delete right;
}

bool ExprNode::Fold() { return false; }

// ---- constants -------------------------------------------------------------

ConstantNode* ConstantNode::Number(double value, int16_t type) {
  ConstantNode* node = Allocate<ConstantNode>();
  if (node == nullptr) return nullptr;
  node->value = value;
  node->type = type == DT_VOID ? SmallestType(value) : type;
  return node;
}

ConstantNode* ConstantNode::Text(const char* text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  // The node gets its own copy, so the caller's buffer may change or vanish afterwards.
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) {
    ExpressionDiagnostic(ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  std::memcpy(copy, text, length + 1);
  ConstantNode* node = Allocate<ConstantNode>();
  if (node == nullptr) {
    std::free(copy);
    return nullptr;
  }
  node->text = copy;
  node->type = DT_STRING;
  return node;
}

// ---- variables, elements, calls --------------------------------------------

VariableNode* VariableNode::Create(Symbol* symbol) {
  if (symbol == nullptr) return nullptr;
  VariableNode* node = Allocate<VariableNode>();
  if (node == nullptr) return nullptr;
  node->symbol = symbol;
  node->type = ValueTypeOf(symbol);
  return node;
}

VariableNode::~VariableNode() {
  delete member;
  delete args;
}

// A record counts as NK_VARIABLE even without a member chain, which keeps IsPlainVariable and
// IsConstant false for it.
int VariableNode::NodeKind() const {
  bool record = member != nullptr || (symbol != nullptr && symbol->kind == SK_RECORD);
  return record ? NK_VARIABLE : NK_LEAF;
}

VariableNode* VariableNode::LastMember() {
  VariableNode* last = this;
  while (last->member != nullptr) last = last->member;
  return last;
}

ArrayElementNode* ArrayElementNode::Create(Symbol* array, ArgList* subscripts) {
  if (array == nullptr) {
    delete subscripts;
    return nullptr;
  }
  ArrayElementNode* node = Allocate<ArrayElementNode>();
  if (node == nullptr) {
    delete subscripts;
    return nullptr;
  }
  node->symbol = array;
  node->type = ValueTypeOf(array);
  node->args = subscripts;
  return node;
}

CallNode* CallNode::Create(ProcedureSymbol* proc, ArgList* arguments) {
  if (proc == nullptr) {
    delete arguments;
    return nullptr;
  }
  CallNode* node = Allocate<CallNode>();
  if (node == nullptr) {
    delete arguments;
    return nullptr;
  }
  node->symbol = proc;
  node->proc = proc;
  // The type comes straight from the procedure's dataType; the pointer rule of ValueTypeOf is not
  // applied to calls.
  node->type = proc->dataType;
  node->args = arguments;
  return node;
}

// ---- operators ---------------------------------------------------------------

OperatorNode* OperatorNode::Create(uint16_t op, ExprNode* left, ExprNode* right) {
  // A binary operator without its right operand would pass for a unary one.
  bool complete = left != nullptr && (IsUnaryOperator(op) ? right == nullptr : right != nullptr);
  // An operand left null by an earlier failure ends up here too: the other operand is destroyed
  // and null passed on, with no further error reported.
  OperatorNode* node = complete ? Allocate<OperatorNode>() : nullptr;
  if (node == nullptr) {
    delete left;
    delete right;
    return nullptr;
  }
  node->op = op;
  node->left = left;
  node->right = right;
  return node;
}

// ---- tree walks --------------------------------------------------------------

int Depth(const ExprNode* node) {
  // With plain operands, a + b * c has depth 2 and -(a + b) depth 1, while -a stays at 0.
  // Operators inside subscripts or call arguments do not count.
  if (node == nullptr || !node->IsOperator()) return 0;
  int left = Depth(node->left);
  if (node->right == nullptr) return left;
  int right = Depth(node->right);
  return (left > right ? left : right) + 1;
}

bool ContainsOperator(const ExprNode* node) {
  if (node == nullptr) return false;
  if (node->IsOperator()) return true;
  if (node->IsConstant()) return false;
  // Every other node is a variable node: look into its subscripts or
  // arguments, and those of its members.
  for (auto* v = static_cast<const VariableNode*>(node); v != nullptr; v = v->member) {
    if (ArgsContainOperators(v->args)) return true;
  }
  return false;
}

void NarrowConstant(ExprNode* node) {
  // String constants keep their type, and so do whole numbers beyond the LONG range.
  if (node == nullptr || !node->IsConstant() || node->type >= DT_STRING) return;
  double v = node->value;
  if (v != std::trunc(v)) {
    node->type = DT_DOUBLE;
  } else if (v >= INTEGER_LOWEST && v <= INTEGER_HIGHEST) {
    node->type = DT_INTEGER;
  } else if (v >= LONG_LOWEST && v <= LONG_HIGHEST) {
    node->type = DT_LONG;
  }
}

void GenerateAs(ExprNode* node, int16_t opcode) {
  if (node == nullptr) return;
  // The opcode is restored because it stays on the node, and a later plain Generate would
  // otherwise emit this operation again.
  int16_t saved = node->opcode;
  node->opcode = opcode;
  node->Generate();
  node->opcode = saved;
}

}  // namespace mirel
