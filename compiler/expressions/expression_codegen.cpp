// Code shapes of the expression nodes. Every expression leaves its value in
// the accumulator; a binary operator loads its left operand and applies the
// operation with the right operand as the instruction's operand, or, when
// the right operand must be computed first, pushes the left value and
// combines it with the accumulator through addressing mode 22.
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/class_lookup.h"
#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/expressions/operator_table.h"
#include "compiler/symbols/symbol.h"

namespace mirel {

namespace {

// The opcode with the type variant of `type` in its low bits; untyped
// opcodes (FIRST_UNTYPED_OPCODE and above) stay as they are.
uint8_t Typed(int opcode, int16_t type) {
  if (opcode >= FIRST_UNTYPED_OPCODE) return uint8_t(opcode);
  return uint8_t(opcode | (type & TYPE_MASKS[opcode >> 6]));
}

int16_t ValueType(const Symbol& symbol) {
  return symbol.isPointer ? int16_t(DT_LONG) : symbol.dataType;
}

int OperationOf(const ExprNode& node) { return node.opcode < 0 ? OP_LD : node.opcode; }

void EmitFixedLength(uint16_t length) { Job().codeEmitter->Emit(OP_SETFIXLEN, length, AM_IMM); }

// Opcodes that take an operand's address, and the untyped ones, may name a
// whole record; any other operation needs a value.
bool NeedsValue(int opcode) {
  return opcode < FIRST_UNTYPED_OPCODE && !(opcode >= OP_PUSHADDR && opcode < OP_EQ);
}

// A record that is neither a pointer nor a by-reference parameter cannot be
// loaded, stored or pushed as a value.
bool IsWholeRecord(const Symbol& symbol) {
  bool record = symbol.kind == SK_RECORD || (symbol.kind == SK_ARRAY && symbol.typeDef != nullptr);
  return record && !symbol.isPointer && symbol.mode != STORAGE_BYREF;
}

// Member access through an object: its class may ask for GET before reads.
bool IsObjectAccess(const VariableNode& node) {
  return node.member != nullptr && node.symbol != nullptr && node.symbol->dataType == DT_POINTER;
}

// The operation of `head` on the last member of its chain. The head is
// reached through its symbol's storage, as an array element whose
// subscripts have been applied (mode 26, `subscripts` of them), or as the
// object the object register names.
enum class HeadPlace { STORAGE, ELEMENT, OBJECT_REGISTER };

void GenerateMemberAccess(VariableNode& head, HeadPlace place, uint16_t subscripts) {
  bool element = place == HeadPlace::ELEMENT;
  int operation = OperationOf(head);
  VariableNode* last = head.LastMember();
  const Symbol& target = *last->symbol;
  if (NeedsValue(operation) && IsWholeRecord(target)) {
    ExpressionDiagnostic(ERR_RECORD_NAME);
    return;
  }
  // Offsets add up along the chain; a pointer passed on the way loads the
  // object register, and the offsets start again from the object it names.
  uint16_t displacement = 0;
  bool throughObject = place == HeadPlace::OBJECT_REGISTER;
  for (VariableNode* node = &head; node != last; node = node->member) {
    if (node != &head) displacement = uint16_t(displacement + node->symbol->address);
    if (!node->symbol->isPointer) continue;
    if (throughObject) {
      Job().codeEmitter->Emit(OP_SETOBJ, 0, displacement, AM_OBJECT);
    } else if (element) {
      Job().codeEmitter->Emit(OP_SETOBJ, subscripts, displacement, AM_ELEMENT);
    } else {
      Job().codeEmitter->EmitAccess(OP_SETOBJ, *head.symbol, displacement);
    }
    displacement = 0;
    throughObject = true;
  }
  if (last != &head) displacement = uint16_t(displacement + target.address);
  if (target.dataType == DT_FIXSTRING) EmitFixedLength(target.size);
  uint8_t opcode = Typed(operation, ValueType(target));
  if (throughObject) {
    Job().codeEmitter->Emit(opcode, 0, displacement, AM_OBJECT);
  } else if (element) {
    Job().codeEmitter->Emit(opcode, subscripts, displacement, AM_ELEMENT);
  } else {
    Job().codeEmitter->EmitAccess(uint8_t(operation), *head.symbol, displacement, &target);
  }
}

// A member of an object-array element whose class has GET (reads) or SET
// (stores): the element's address is taken once, on the stack. A read
// passes a copy of it to GET first; the object register is loaded from it
// after GET (which may use the register itself) and the address dropped,
// so that an access that pushes (an argument) leaves only its own value.
// A store goes through the object register and then passes the address to
// SET.
void GenerateThroughAccessor(VariableNode& head, ProcedureSymbol& accessor, uint16_t subscripts,
                             bool store) {
  Job().codeEmitter->Emit(Typed(OP_PUSHADDR, DT_POINTER), subscripts, 0, AM_ELEMENT);
  if (!store) {
    Job().codeEmitter->Emit(Typed(OP_PUSH, DT_LONG), 0, 0, AM_STACK);
    EmitAccessorCall(accessor);
  }
  Job().codeEmitter->Emit(OP_SETOBJ, 0, 0, AM_STACK);
  if (!store) Job().codeEmitter->Emit(OP_DROP, 4, 0, AM_IMM);
  GenerateMemberAccess(head, HeadPlace::OBJECT_REGISTER, 0);
  if (store) EmitAccessorCall(accessor);
}

// ---- operators ----------------------------------------------------------------

bool IsConstantNumber(const ExprNode* node, double value) {
  return node != nullptr && node->IsConstant() && node->type < DT_STRING && node->value == value;
}

bool IsNegation(const ExprNode* node) {
  return node != nullptr && node->IsOperator() && node->op == TK_NEGATE;
}

bool IsSimpleOperand(const ExprNode* node) { return node->IsConstant() || node->IsPlainVariable(); }

void EmitNegate() { Job().codeEmitter->Emit(OP_NEG, 0, AM_ACC); }

// Whether a swappable operator computes its right operand first.
bool ShouldSwap(const ExprNode* left, const ExprNode* right) {
  bool leftOperator = left->IsOperator(), rightOperator = right->IsOperator();
  if (left->IsConstant() && !rightOperator && right->symbol != nullptr) return true;
  if (!leftOperator && right->NodeKind() == NK_CALL) return true;
  if (right->NodeKind() == NK_ELEMENT && left->NodeKind() != NK_ELEMENT) return true;
  if (Depth(left) < Depth(right)) return true;
  return !leftOperator && right->type < left->type;
}

// left `op` right for an operator node of type `type`.
void GenerateBinary(OperatorNode& node, uint16_t op, ExprNode* left, ExprNode* right) {
  const OperatorInfo* info = FindOperator(op);
  if (info == nullptr) return;
  uint16_t relation = op;
  if (info->swappable && ShouldSwap(left, right)) {
    ExprNode* first = right;
    right = left;
    left = first;
    relation = MirroredComparison(op);
  }
  uint8_t base = FindOperator(relation)->baseOpcode;
  node.opcode = base;
  GenerateAs(left, -1);
  if (IsSimpleOperand(right)) {
    GenerateAs(right, base);
    return;
  }
  // The left value waits on the stack while the right one is computed.
  // Numbers wait as doubles: an INTEGER or LONG variant would cut both
  // values to 16 or 32 bits, which no other code shape does.
  bool strings = IsStringType(node.type) || (IsComparison(relation) && IsStringType(left->type));
  int16_t variant = strings ? int16_t(DT_STRING) : int16_t(DT_DOUBLE);
  Job().codeEmitter->Emit(Typed(OP_PUSH, variant), 0, AM_ACC);
  GenerateAs(right, -1);
  Job().codeEmitter->Emit(Typed(base, variant), AM_ACC, 0, AM_ACCPOP);
}

}  // namespace

// ---- leaves -------------------------------------------------------------------------

void ConstantNode::Generate() {
  int operation = OperationOf(*this);
  if (type == DT_STRING) {
    Job().codeEmitter->EmitString(Typed(operation, DT_STRING), text != nullptr ? text : "");
  } else {
    Job().codeEmitter->EmitNumber(Typed(operation, type), type, value);
  }
}

void VariableNode::Generate() {
  if (symbol == nullptr) return;
  if (NodeKind() == NK_VARIABLE) {
    if (OperationOf(*this) != OP_ST && IsObjectAccess(*this)) CallMemberGet(*this);
    GenerateMemberAccess(*this, HeadPlace::STORAGE, 0);
    return;
  }
  if (symbol->dataType == DT_FIXSTRING) EmitFixedLength(symbol->size);
  Job().codeEmitter->EmitAccess(uint8_t(OperationOf(*this)), *symbol);
}

void ArrayElementNode::Generate() {
  if (symbol == nullptr) return;
  int operation = OperationOf(*this);
  uint16_t count = args != nullptr ? args->count : 0;
  if (count == 0) {
    ExpressionDiagnostic(ERR_DIMENSIONS_EXPECTED);
    return;
  }
  ProcedureSymbol* accessor =
      IsObjectAccess(*this) ? MemberAccessor(*this, operation == OP_ST ? "SET" : "GET") : nullptr;
  // A store has its value in the accumulator; a subscript that is more than
  // a constant or a plain variable (an operation, an element, a call) is
  // computed there too, so the value waits on the stack meanwhile.
  bool save = false;
  if (operation == OP_ST) {
    for (uint16_t i = 0; i < count; ++i) {
      const ExprNode* subscript = args->entries[i] != nullptr ? args->entries[i]->root : nullptr;
      if (subscript != nullptr && !IsSimpleOperand(subscript)) save = true;
    }
  }
  int16_t saved = IsStringType(type) ? int16_t(DT_STRING) : int16_t(DT_DOUBLE);
  if (save) Job().codeEmitter->Emit(Typed(OP_PUSH, saved), 0, AM_ACC);
  Job().codeEmitter->EmitAccess(OP_ARRAY, *symbol);
  for (uint16_t i = 0; i < count; ++i) {
    ExprNode* subscript = args->entries[i] != nullptr ? args->entries[i]->root : nullptr;
    if (subscript == nullptr) continue;
    if (IsStringType(subscript->type)) {
      ExpressionDiagnostic(ERR_TYPE_MISMATCH);
      continue;
    }
    if (subscript->IsConstant()) {
      double index = subscript->value;
      if (index < INTEGER_LOWEST || index > INTEGER_HIGHEST) {
        ExpressionDiagnostic(ERR_BAD_INDEX);
        index = INTEGER_HIGHEST;
      }
      Job().codeEmitter->EmitNumber(OP_INDEX, DT_INTEGER, index);
    } else if (subscript->IsPlainVariable()) {
      GenerateAs(subscript, OP_INDEX);
    } else {
      GenerateAs(subscript, -1);
      Job().codeEmitter->Emit(Typed(OP_INDEX, DT_DOUBLE), 0, AM_ACC);
    }
  }
  if (save) Job().codeEmitter->Emit(Typed(OP_POP, saved), 0, AM_ACC);
  if (accessor != nullptr) {
    GenerateThroughAccessor(*this, *accessor, count, operation == OP_ST);
    return;
  }
  if (member != nullptr) {
    GenerateMemberAccess(*this, HeadPlace::ELEMENT, count);
    return;
  }
  if (NeedsValue(operation) && IsWholeRecord(*symbol)) {
    ExpressionDiagnostic(ERR_RECORD_NAME);
    return;
  }
  if (symbol->dataType == DT_FIXSTRING) {
    auto* array = dynamic_cast<const ArraySymbol*>(symbol);
    EmitFixedLength(array != nullptr && array->elementSize != 0 ? array->elementSize
                                                                : symbol->size);
  }
  Job().codeEmitter->Emit(Typed(operation, ValueType(*symbol)), count, 0, AM_ELEMENT);
}

void CallNode::Generate() { CompileCall(*this, CallUse::Value); }

// ---- operators -------------------------------------------------------------------------

void OperatorNode::Generate() {
  if (left == nullptr) return;
  if (IsStringType(type)) {
    if (op != TK_PLUS && op != TK_CONCAT) {
      ExpressionDiagnostic(ERR_TYPE_MISMATCH);
      return;
    }
    op = TK_CONCAT;
  }
  if (IsUnary()) {
    const OperatorInfo* info = FindOperator(op);
    if (info == nullptr) return;
    opcode = info->baseOpcode;
    GenerateAs(left, -1);
    Job().codeEmitter->Emit(info->baseOpcode, 0, AM_ACC);
    return;
  }
  // Sign rules: factors 1 and -1 and negated terms need no operation of their own.
  switch (op) {
    case TK_MUL:
    case TK_DIV: {
      ExprNode* other = nullptr;
      bool negate = false;
      if (IsConstantNumber(right, 1.0) || IsConstantNumber(right, -1.0)) {
        other = left;
        negate = right->value < 0;
      } else if (op == TK_MUL && (IsConstantNumber(left, 1.0) || IsConstantNumber(left, -1.0))) {
        other = right;
        negate = left->value < 0;
      }
      if (other == nullptr) break;
      GenerateAs(other, -1);
      if (negate) EmitNegate();
      return;
    }
    case TK_PLUS:
      if (IsNegation(left) && IsNegation(right)) {
        GenerateBinary(*this, TK_PLUS, left->left, right->left);
        EmitNegate();
        return;
      }
      if (IsNegation(left)) return GenerateBinary(*this, TK_MINUS, right, left->left);
      if (IsNegation(right)) return GenerateBinary(*this, TK_MINUS, left, right->left);
      break;
    case TK_MINUS:
      if (IsNegation(left) && IsNegation(right)) {
        return GenerateBinary(*this, TK_MINUS, right->left, left->left);
      }
      if (IsNegation(right)) return GenerateBinary(*this, TK_PLUS, left, right->left);
      break;
    default:
      break;
  }
  GenerateBinary(*this, op, left, right);
}

}  // namespace mirel
