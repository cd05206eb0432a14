// Built-in functions computed at compile time: the conversions and CHR/ASC
// of a constant, and LEN of a variable (its storage size). The values are
// the ones the machine's instructions give for the same argument.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/datatype.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

namespace {

bool Named(const ProcedureSymbol& proc, const char* name) {
  return std::strcmp(proc.name, name) == 0;
}

// A whole number typed INTEGER or LONG by the table stays exact only inside
// the LONG range; beyond it the value is kept as a DOUBLE.
int16_t WholeNumberType(double value, int16_t type) {
  return std::fabs(value) <= LONG_HIGHEST ? type : int16_t(DT_DOUBLE);
}

bool SetText(CallNode& call, const char* text, size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) {
    ExpressionDiagnostic(ERR_OUT_OF_MEMORY);
    return false;
  }
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  std::free(call.text);
  call.text = copy;
  call.type = DT_STRING;
  return true;
}

// CINT and CLNG: out of range is 6 and 0, then half away from zero.
double RoundConstant(double value, double low, double high) {
  if (value < low || value > high) {
    ExpressionDiagnostic(ERR_OVERFLOW);
    value = 0.0;
  }
  return std::trunc(value > 0 ? value + 0.5 : value - 0.5);
}

// The storage size of the variable an argument names; false for anything
// that is not a variable.
bool VariableSize(ExprNode* node, uint16_t& size) {
  int kind = node->NodeKind();
  if (node->IsConstant() || kind == NK_CALL || kind == NK_OPERATOR || node->symbol == nullptr) {
    return false;
  }
  auto* variable = static_cast<VariableNode*>(node);
  const Symbol* target = variable->LastMember()->symbol;
  if (target == nullptr) return false;
  if (variable->member == nullptr && kind == NK_ELEMENT) {
    // An element: the size of one element of the array.
    if (target->typeDef != nullptr) {
      size = target->typeDef->size;
    } else if (target->dataType == DT_FIXSTRING) {
      size = target->size;
    } else {
      size = SymbolTable::StorageSize(target->dataType);
    }
    return true;
  }
  size = target->size;
  return true;
}

bool IsWholeArray(const ExprNode* node) {
  if (node->NodeKind() != NK_ELEMENT) return false;
  auto* element = static_cast<const VariableNode*>(node);
  return element->member == nullptr && (element->args == nullptr || element->args->count == 0);
}

// LEN of a variable that is not a string is the size of its storage in
// bytes; for a whole array the run time's @LEN computes the same quantity.
bool FoldLen(CallNode& call, ExprNode* argument) {
  if (IsWholeArray(argument)) {
    Symbol* counter = Job().globalScope != nullptr
                          ? Job().globalScope->Find("@LEN", DT_DOUBLE, SK_PROCEDURE)
                          : nullptr;
    if (counter == nullptr || counter->kind != SK_PROCEDURE) {
      ExpressionDiagnostic(ERR_COMPILER_INTERNAL, "@LEN");
      return false;
    }
    call.proc = static_cast<ProcedureSymbol*>(counter);
    call.symbol = counter;
    call.type = counter->dataType;
    return false;
  }
  uint16_t size = 0;
  if (!VariableSize(argument, size)) {
    ExpressionDiagnostic(ERR_PARAMETER_LIST, call.proc->name);
    return false;
  }
  call.value = size;
  call.type = DT_INTEGER;
  return true;
}

}  // namespace

bool FoldBuiltinCall(CallNode& call) {
  ProcedureSymbol* proc = call.proc;
  if (proc == nullptr || proc->callConv != CK_BUILTIN || proc->declNumber != 0) return false;
  if (proc->paramCount != 1 || call.args == nullptr || call.args->count != 1) return false;
  Expression* entry = call.args->entries[0];
  ExprNode* argument = entry != nullptr ? entry->root : nullptr;
  if (argument == nullptr) return false;
  bool text = IsStringType(argument->type);
  if (Named(*proc, "LEN")) {
    // A whole array of any element type, strings included, goes to @LEN;
    // the length of a string is the run time's.
    if (IsWholeArray(argument)) return FoldLen(call, argument);
    return !argument->IsConstant() && !text && FoldLen(call, argument);
  }
  if (!argument->IsConstant()) return false;
  double value = text ? 0.0 : argument->value;

  if (Named(*proc, "ASC")) {
    call.type = DT_INTEGER;
    call.value = 0.0;
    if (!text) {
      ExpressionDiagnostic(ERR_TYPE_MISMATCH);
    } else if (argument->text != nullptr && argument->text[0] != '\0') {
      call.value = double(int8_t(uint8_t(argument->text[0])));
    }
    return true;
  }
  if (Named(*proc, "CHR")) {
    // A constant string cannot hold a NUL: CHR(0) is left to the instruction.
    if (!text && std::trunc(value) == 0.0) return false;
    char byte = 0;
    size_t length = 0;
    if (text) {
      ExpressionDiagnostic(ERR_TYPE_MISMATCH);
    } else if (value < 0.0 || value > 255.0) {
      ExpressionDiagnostic(ERR_OVERFLOW);
    } else {
      byte = char(uint8_t(value));
      length = 1;
    }
    return SetText(call, &byte, length);
  }

  bool conversion = Named(*proc, "CINT") || Named(*proc, "CLNG") || Named(*proc, "CSNG") ||
                    Named(*proc, "CDBL") || Named(*proc, "INT") || Named(*proc, "FIX");
  if (!conversion) return false;
  if (text) ExpressionDiagnostic(ERR_TYPE_MISMATCH);
  if (Named(*proc, "CINT")) {
    call.value = double(int16_t(RoundConstant(value, INTEGER_LOWEST, INTEGER_HIGHEST)));
    call.type = DT_INTEGER;
  } else if (Named(*proc, "CLNG")) {
    call.value = double(int32_t(RoundConstant(value, LONG_LOWEST, LONG_HIGHEST)));
    call.type = DT_LONG;
  } else if (Named(*proc, "INT")) {
    call.value = std::floor(value);
    call.type = WholeNumberType(call.value, proc->dataType);
  } else if (Named(*proc, "FIX")) {
    call.value = std::trunc(value);
    call.type = WholeNumberType(call.value, proc->dataType);
  } else {
    call.value = value;
    call.type = DT_DOUBLE;
  }
  return true;
}

}  // namespace mirel
