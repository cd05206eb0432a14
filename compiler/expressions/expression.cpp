// The Expression and ArgList records, ready-made expressions and queries.
#include "compiler/expressions/expression.h"

#include <new>

#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/symbols/symbol.h"

namespace mirel {

Expression::~Expression() { Clear(); }

void Expression::Clear() {
  delete root;
  root = nullptr;
}

ArgList::~ArgList() {
  // The list owns its expressions, and deleting one destroys its tree as well. Null entries are
  // harmless.
  for (uint16_t i = 0; i < count && i < CAPACITY; ++i) delete entries[i];
}

Expression* NewExpression() {
  Expression* expression = new (std::nothrow) Expression();
  if (expression == nullptr) ExpressionDiagnostic(ERR_OUT_OF_MEMORY);
  return expression;
}

void DestroyExpression(Expression* expression) { delete expression; }

ArgList* NewArgList() {
  ArgList* list = new (std::nothrow) ArgList();
  if (list == nullptr) ExpressionDiagnostic(ERR_OUT_OF_MEMORY);
  return list;
}

// ---- ready-made expressions ---------------------------------------------------

static Expression* Install(Expression* expression, ExprNode* node) {
  // The node was built before this check, so it is destroyed here when there is no expression to
  // hold it.
  if (expression == nullptr) {
    delete node;
    return nullptr;
  }
  // The old tree is destroyed before the new root goes in, so the node must not belong to the tree
  // the expression holds now. A null node leaves the expression empty with ok false.
  expression->Clear();
  expression->root = node;
  expression->ok = node != nullptr;
  return expression;
}

Expression* MakeConstantExpression(Expression* expression, double value, int16_t type) {
  return Install(expression, ConstantNode::Number(value, type));
}

Expression* MakeStringExpression(Expression* expression, const char* text) {
  return Install(expression, ConstantNode::Text(text));
}

Expression* MakeNodeExpression(Expression* expression, ExprNode* node) {
  return Install(expression, node);
}

// Picks the node class by the symbol's kind. Arrays and procedures start with a null argument
// list. The expression is returned even when no node could be made, so callers must look at ok
// rather than at the pointer alone.
Expression* MakeVariableExpression(Expression* expression, Symbol* symbol) {
  ExprNode* node = nullptr;
  if (symbol != nullptr) {
    switch (symbol->kind) {
      case SK_ARRAY:
        node = ArrayElementNode::Create(symbol, nullptr);
        break;
      case SK_PROCEDURE:
        // If the symbol is not really a ProcedureSymbol, the cast gives null and Create returns
        // null in turn.
        node = CallNode::Create(dynamic_cast<ProcedureSymbol*>(symbol), nullptr);
        break;
      default:
        node = VariableNode::Create(symbol);
        break;
    }
  }
  if (Install(expression, node) != nullptr) expression->stopAtEquals = 1;
  return expression;
}

// ---- queries -------------------------------------------------------------------

bool IsConstant(const Expression* expression) {
  // Only a single constant leaf counts: the tree for 2 + 3 is not constant until folding has
  // replaced the operator by 5.
  return expression != nullptr && expression->root != nullptr && expression->root->IsConstant();
}

int16_t ExprType(const Expression* expression) {
  return expression != nullptr && expression->root != nullptr ? expression->root->type : 0;
}

double ConstValue(const Expression* expression) {
  // A result of 0.0 can also mean a string, a tree that is not constant or no tree at all; use
  // IsConstant and ExprType to tell these from a real zero.
  if (!IsConstant(expression) || expression->root->type >= DT_STRING) return 0.0;
  return expression->root->value;
}

const char* ConstText(const Expression* expression) {
  if (!IsConstant(expression) || expression->root->text == nullptr) return "";
  return expression->root->text;
}

Symbol* ExprSymbol(const Expression* expression) {
  // An operator root gives null as well, since its symbol is not set when it is created.
  if (expression == nullptr || expression->root == nullptr || expression->root->IsConstant()) {
    return nullptr;
  }
  return expression->root->symbol;
}

void SetOpcode(Expression* expression, int16_t opcode) {
  // Unlike GenerateAs, this leaves the opcode on the root, where it also holds for later calls of
  // GenerateExpression.
  if (expression != nullptr && expression->root != nullptr) expression->root->opcode = opcode;
}

// ---- argument lists --------------------------------------------------------------

void MakeArgList(ArgList* list, Expression** expressions, uint16_t count) {
  if (list == nullptr) return;
  for (uint16_t i = 0; i < count; ++i) {
    // Expressions are appended after those already in the list, which becomes their owner. Those
    // beyond CAPACITY are deleted at once, so the caller must not use any of the passed pointers
    // to free them later.
    if (list->count < ArgList::CAPACITY) {
      list->entries[list->count++] = expressions[i];
    } else {
      delete expressions[i];
    }
  }
}

bool ArgsContainOperators(const ArgList* list) {
  if (list == nullptr) return false;
  for (uint16_t i = 0; i < list->count && i < ArgList::CAPACITY; ++i) {
    const Expression* entry = list->entries[i];
    // Together with ContainsOperator this recurses through nested lists, so the operator in a(b(i
    // + 1)) is found from the outermost list.
    if (entry != nullptr && ContainsOperator(entry->root)) return true;
  }
  return false;
}

// ---- code ------------------------------------------------------------------------

void GenerateExpression(Expression* expression) {
  // The root's opcode, when the caller set one, is the operation to emit.
  if (Job().codeEmitter == nullptr || expression == nullptr || expression->root == nullptr) return;
  expression->root->Generate();
}

}  // namespace mirel
