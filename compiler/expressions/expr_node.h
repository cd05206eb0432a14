// Expression trees. Every node has four virtual operations: destroy,
// NodeKind, Fold (compile-time evaluation of an operator; leaves do nothing)
// and Generate (code that leaves the node's value in the accumulator, or,
// when `opcode` was set by the caller, that operation with the node as its
// operand: ST for a store, INDEX for a subscript, PUSH/PUSHADDR for an
// argument, INC/DEC).
//
// Leaves own their text; operators own their operands; variable nodes own
// the node of their next member and their ArgList.
#pragma once
#include <cstdint>

#include "common/datatype.h"
#include "platform/heap_memory.h"

namespace mirel {

class Symbol;
class ProcedureSymbol;
struct ArgList;

// What NodeKind returns.
enum NodeKindCode : int {
  NK_LEAF = 0,      // a constant, or a plain scalar variable
  NK_ELEMENT = 2,   // an array element
  NK_VARIABLE = 3,  // a record variable, with or without a member chain
  NK_CALL = 4,      // a call of a procedure or method
  NK_OPERATOR = 6,
};

class ExprNode : public corekit::HeapObject {
 public:
  virtual ~ExprNode();
  virtual int NodeKind() const = 0;
  // Computes the operator at compile time into the left operand; leaves
  // have nothing to fold and return false.
  virtual bool Fold();
  virtual void Generate() = 0;

  bool IsOperator() const { return NodeKind() == NK_OPERATOR; }
  // A constant leaf (a number or a text that names no symbol).
  bool IsConstant() const { return NodeKind() == NK_LEAF && symbol == nullptr; }
  // A plain scalar variable: a leaf that names a symbol.
  bool IsPlainVariable() const { return NodeKind() == NK_LEAF && symbol != nullptr; }

  ExprNode(const ExprNode&) = delete;
  ExprNode& operator=(const ExprNode&) = delete;

  uint8_t parenthesized = 0;
  uint16_t op = 0;           // operator token (213..233; 214 unary minus, 233 concatenation)
  int16_t type = DT_DOUBLE;  // DATATYPE of the value
  ExprNode* left = nullptr;  // a unary operator uses left only
  ExprNode* right = nullptr;
  int16_t opcode = -1;       // operation Generate is to emit; -1: compute into the accumulator
  double value = 0.0;        // numeric constant
  char* text = nullptr;      // string constant, owned
  Symbol* symbol = nullptr;  // the symbol a leaf refers to

 protected:
  ExprNode() = default;
};

// A numeric or string constant.
class ConstantNode final : public ExprNode {
 public:
  // Null (ERR_OUT_OF_MEMORY reported) when memory ran out. Type 8 picks the smallest type
  // for the value: whole numbers up to 32767 in magnitude INTEGER, up to
  // 2147483647 LONG, anything else DOUBLE.
  static ConstantNode* Number(double value, int16_t type);
  static ConstantNode* Text(const char* text);
  int NodeKind() const override { return NK_LEAF; }
  void Generate() override;
};

// A variable: a scalar, a record variable, or (as the `member` of another
// variable node) a member of a record.
class VariableNode : public ExprNode {
 public:
  static VariableNode* Create(Symbol* symbol);
  ~VariableNode() override;
  int NodeKind() const override;
  void Generate() override;

  // The end of the member chain that starts here (this node without one).
  VariableNode* LastMember();

  VariableNode* member = nullptr;  // next member of a `.` chain
  ArgList* args = nullptr;         // subscripts of an array element, arguments of a call
};

class ArrayElementNode final : public VariableNode {
 public:
  static ArrayElementNode* Create(Symbol* array, ArgList* subscripts);
  int NodeKind() const override { return NK_ELEMENT; }
  void Generate() override;
};

// A call; `symbol` and `proc` both name the procedure. For a method call the
// first argument is the object.
class CallNode final : public VariableNode {
 public:
  static CallNode* Create(ProcedureSymbol* proc, ArgList* arguments);
  int NodeKind() const override { return NK_CALL; }
  void Generate() override;

  ProcedureSymbol* proc = nullptr;
};

// A unary or binary operator; `op` says which.
class OperatorNode final : public ExprNode {
 public:
  // Null (ERR_OUT_OF_MEMORY reported, operands destroyed) when memory ran out.
  static OperatorNode* Create(uint16_t op, ExprNode* left, ExprNode* right);
  int NodeKind() const override { return NK_OPERATOR; }
  bool Fold() override;
  void Generate() override;

  bool IsUnary() const { return right == nullptr; }
};

// The checks ParseExpression runs on a tree (type check; when no error was
// reported, folding and then type propagation). FoldTree returns true when
// `node` folded into a constant, which its left operand then holds: the
// caller replaces the node by it (see TakeFoldedConstant).
void TypeCheck(ExprNode* node);
void PropagateTypes(ExprNode* node);
bool FoldTree(ExprNode* node);
// Detaches the constant a folded operator left in its left operand and
// destroys the operator.
ExprNode* TakeFoldedConstant(ExprNode* folded);
// Folds `node` and returns what stands in its place afterwards.
ExprNode* FoldInPlace(ExprNode* node);

// 0 for a non-operator; an operator's deepest operand plus 1, but a unary
// operator has the depth of its operand.
int Depth(const ExprNode* node);

// Whether the tree contains an operator, searching nested subscripts and
// call arguments too.
bool ContainsOperator(const ExprNode* node);

// Re-types a numeric constant by its value: not whole DOUBLE, -32768..32767
// INTEGER, -2147483647..2147483647 LONG, otherwise unchanged.
void NarrowConstant(ExprNode* node);

// Generate with a given operation, the node's own opcode restored afterwards.
void GenerateAs(ExprNode* node, int16_t opcode);

}  // namespace mirel
