// The expression compiler's interface for the statement compilers: parse an
// expression from the job's TokenSource into an Expression (checked and
// folded), ask about it, and generate it, store into it or run a FOR loop
// on it.
//
// The parser never reads past the end of its statement: the token that ends
// the expression (`:`, end of line, ELSE, `,`, `)`, THEN, TO ...) is left for
// the caller's next NextToken.
#pragma once
#include <cstdint>

#include "compiler/expressions/expr_node.h"
#include "platform/heap_memory.h"

namespace mirel {

class Symbol;

// One parsed expression; owned by its user. Destroying it destroys the tree.
struct Expression : public corekit::HeapObject {
  Expression() = default;
  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // Destroys the tree; the flags stay.
  void Clear();

  uint8_t ok = 1;                 // no error (code below FIRST_WARNING) was reported for it
  uint8_t stopAtEquals = 0;       // `=` ends the expression (assignment targets, FOR)
  uint8_t callWithoutParens = 0;  // a procedure name takes the rest of the statement as arguments
  uint8_t allowSpcTab = 0;        // a PRINT item: SPC and TAB are allowed
  ExprNode* root = nullptr;
};

// Arguments of a call or subscripts of an array element. For a method call
// entry 0 is the object. The list owns its expressions.
struct ArgList : public corekit::HeapObject {
  static constexpr int CAPACITY = 60;

  ArgList() = default;
  ~ArgList();
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;

  uint8_t parenthesized = 0;
  uint16_t count = 0;
  Expression* entries[CAPACITY] = {};
};

// Heap records (null, ERR_OUT_OF_MEMORY reported, when memory ran out) and their release.
Expression* NewExpression();
void DestroyExpression(Expression* expression);
ArgList* NewArgList();

// Parses an expression from the job's TokenSource into `expression`
// (replacing what it held), then type-checks, folds and propagates types.
// If nothing could be parsed the root is the INTEGER constant 1.
Expression* ParseExpression(Expression* expression, bool stopAtEquals = false,
                            bool callWithoutParens = false, bool allowSpcTab = false);

// Ready-made expressions. A type of 8 gives the constant the smallest type
// that holds the value. The variable reference has stopAtEquals set.
Expression* MakeConstantExpression(Expression* expression, double value, int16_t type);
Expression* MakeStringExpression(Expression* expression, const char* text);
Expression* MakeNodeExpression(Expression* expression, ExprNode* node);
Expression* MakeVariableExpression(Expression* expression, Symbol* symbol);

// Queries.
bool IsConstant(const Expression* expression);        // root is a constant leaf
int16_t ExprType(const Expression* expression);       // 0 without root
double ConstValue(const Expression* expression);      // 0.0 unless a numeric constant
const char* ConstText(const Expression* expression);  // "" unless a string constant
Symbol* ExprSymbol(const Expression* expression);     // null for constants
void SetOpcode(Expression* expression, int16_t opcode);

// Argument lists: `(` opens a parenthesized list; `object` (a method's
// object) becomes entry 0; `subscripts` selects the subscript checks and
// messages. MakeArgList takes over `count` expressions.
void ParseArgList(ArgList* list, Expression* object, bool subscripts = false);
void MakeArgList(ArgList* list, Expression** expressions, uint16_t count);
bool ArgsContainOperators(const ArgList* list);

// Code: the value into the accumulator.
void GenerateExpression(Expression* expression);
// target = value.
void Assign(Expression* target, Expression* value);
// The two halves of FOR: variable = variable + step (step a constant), and
// the exit test variable > end (relation 225) or variable < end (226).
void StepLoopVariable(Expression* step, Expression* variable);
void CompareLoopVariable(Expression* end, uint16_t relation, Expression* variable);

}  // namespace mirel
