// The call compiler. Arguments reach every procedure as 4-byte far
// addresses (or, for by-value parameters of library procedures, as values).
// A first pass computes what needs a place of its own — numbers pushed as
// values, strings stored into temporaries — and a second pass pushes one
// address per argument, so that the first argument ends nearest the top of
// the stack (PASCAL: the last). After the call the pushed values are dropped
// and the temporaries released; fixed-length strings passed to a BASIC
// procedure through a temporary are written back.
#include "compiler/expressions/call_compiler.h"

#include <cstring>

#include "common/datatype.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

namespace {

enum ArgumentKind { ARG_SCALAR, ARG_ARRAY, ARG_RECORD };

// What the first pass did with an argument.
enum ArgumentPlan : uint8_t {
  PLAN_SKIP,      // it does not fit its parameter: nothing is pushed
  PLAN_ADDRESS,   // its address (or value) is pushed in the second pass
  PLAN_VALUE,     // its value lies on the stack; its address is pushed
  PLAN_TEMPORARY  // it was stored into a string temporary
};

struct PreparedArgument {
  ArgumentPlan plan = PLAN_SKIP;
  int16_t valueType = DT_INTEGER;  // PLAN_VALUE: the type pushed
  uint16_t valueEnd = 0;           // PLAN_VALUE: stack bytes pushed up to and with the value
  Symbol* temporary = nullptr;     // PLAN_TEMPORARY
};

// Types the machine pushes: SINGLE values are DOUBLEs.
int16_t PushedType(int16_t type) { return type == DT_SINGLE ? int16_t(DT_DOUBLE) : type; }

uint16_t SlotBytes(int16_t type) {
  return uint16_t(stackSpace(int16_t(SLOT_SIZE[PushedType(type) & 7])));
}

ExprNode* ArgumentRoot(const CallNode& call, uint16_t i) {
  if (call.args == nullptr || i >= call.args->count || call.args->entries[i] == nullptr) {
    return nullptr;
  }
  return call.args->entries[i]->root;
}

bool IsVariableNode(const ExprNode& node) {
  int kind = node.NodeKind();
  return !node.IsConstant() && kind != NK_CALL && kind != NK_OPERATOR && node.symbol != nullptr;
}

bool IsWholeArray(const ExprNode& node) {
  if (node.NodeKind() != NK_ELEMENT) return false;
  auto& element = static_cast<const VariableNode&>(node);
  return element.member == nullptr && (element.args == nullptr || element.args->count == 0);
}

// The symbol that a variable argument finally names: the last member of its
// chain, or the variable (array) itself.
const Symbol* TargetOf(const ExprNode& node) {
  if (!IsVariableNode(node)) return nullptr;
  auto& variable = const_cast<VariableNode&>(static_cast<const VariableNode&>(node));
  return variable.LastMember()->symbol;
}

// An object or pointer: a pointer variable, or an object reached through one.
bool IsObjectOrPointer(const ExprNode& node) {
  const Symbol* target = TargetOf(node);
  return target != nullptr && target->isPointer;
}

ArgumentKind KindOfArgument(const ExprNode& node) {
  if (!IsVariableNode(node)) return node.type == DT_POINTER ? ARG_RECORD : ARG_SCALAR;
  if (IsObjectOrPointer(node)) return ARG_RECORD;
  auto& variable = static_cast<const VariableNode&>(node);
  const Symbol* target = TargetOf(node);
  if (variable.member == nullptr && node.NodeKind() == NK_ELEMENT) {
    if (IsWholeArray(node)) return ARG_ARRAY;
    return target->typeDef != nullptr ? ARG_RECORD : ARG_SCALAR;
  }
  if (target->kind == SK_ARRAY) return ARG_ARRAY;
  if (target->kind == SK_RECORD) return ARG_RECORD;
  return ARG_SCALAR;
}

ArgumentKind KindOfParameter(const Symbol& parameter) {
  if (parameter.kind == SK_ARRAY) return ARG_ARRAY;
  if (parameter.kind == SK_RECORD) return ARG_RECORD;
  return ARG_SCALAR;
}

// The record type an argument carries, or null.
const Symbol* DefinitionOfArgument(const ExprNode& node) {
  const Symbol* target = TargetOf(node);
  return target != nullptr ? target->typeDef : nullptr;
}

bool DerivesFrom(const Symbol* definition, const Symbol* wanted) {
  for (int depth = 0; definition != nullptr && depth < 64; ++depth) {
    if (definition == wanted) return true;
    if (definition->kind != SK_RECORD) return false;
    definition = static_cast<const RecordSymbol*>(definition)->Base();
  }
  return false;
}

bool IsHelper(const ProcedureSymbol& proc) { return proc.name != nullptr && proc.name[0] == '@'; }

// The argument errors of a call name the procedure; an argument of the
// wrong type or kind names an event source ('%' names) without its '%'.
void ReportArgumentError(const ProcedureSymbol& proc, bool wrongType = false) {
  const char* name = proc.name != nullptr ? proc.name : "";
  if (wrongType && name[0] == '%') ++name;
  ExpressionDiagnostic(IsHelper(proc) ? ERR_COMPILER_INTERNAL : ERR_PARAMETER_LIST, name);
}

bool Named(const ProcedureSymbol& proc, const char* name) {
  return proc.name != nullptr && std::strcmp(proc.name, name) == 0;
}

bool IsRuntimeFunction(const ProcedureSymbol& proc) {
  return proc.callConv == CK_BUILTIN && proc.declNumber == 0;
}

// RPLSTR overwrites the string variable it is given in place.
bool ChangesItsFirstArgument(const ProcedureSymbol& proc) {
  return IsRuntimeFunction(proc) && Named(proc, "RPLSTR");
}

// The parameter type an argument is passed as; a parameter of type 7 takes
// the argument's.
int16_t EffectiveType(const Symbol& parameter, const ExprNode& argument) {
  return parameter.dataType == DT_REFERENCE ? argument.type : parameter.dataType;
}

bool SameValueType(int16_t a, int16_t b) {
  if (IsStringType(a) || IsStringType(b)) return IsStringType(a) && IsStringType(b);
  return PushedType(a) == PushedType(b);
}

// Pushes the argument as a value of `type`: a plain operand of that type
// directly, anything else through the accumulator.
void PushValue(ExprNode& argument, int16_t type) {
  int16_t pushed = PushedType(type);
  bool plain = argument.IsPlainVariable() && !IsObjectOrPointer(argument) &&
               argument.symbol->dataType == pushed;
  if (plain) {
    GenerateAs(&argument, OP_PUSH);
    return;
  }
  GenerateAs(&argument, -1);
  Job().codeEmitter->Emit(uint8_t(OP_PUSH + pushed), 0, AM_ACC);
}

Symbol* NewStringTemporary() {
  Symbol* temporary = Symbol::CreateVariable(Job().currentScope, "@TMP", DT_STRING);
  if (temporary == nullptr) ExpressionDiagnostic(ERR_OUT_OF_MEMORY);
  return temporary;
}

// Built-in names whose call is rewritten before the general rules.
// False when the call was reported and nothing is to be emitted.
bool RewriteSpecialCall(CallNode& call) {
  ProcedureSymbol& proc = *call.proc;
  uint16_t count = call.args != nullptr ? call.args->count : 0;
  if (Named(proc, "INSTR") && count == 2) {
    Expression* start = NewExpression();
    if (start == nullptr || MakeConstantExpression(start, 1.0, DT_INTEGER) == nullptr) return false;
    for (uint16_t i = 2; i > 0; --i) call.args->entries[i] = call.args->entries[i - 1];
    call.args->entries[0] = start;
    call.args->count = 3;
    return true;
  }
  if (Named(proc, "STRING")) {
    if (count != 2) {
      ReportArgumentError(proc);
      return false;
    }
    ExprNode* character = ArgumentRoot(call, 1);
    if (character != nullptr && !IsStringType(character->type)) {
      Symbol* byCode = Job().globalScope->Find("STRING@", DT_FIXSTRING, SK_PROCEDURE);
      if (byCode == nullptr || byCode->kind != SK_PROCEDURE) {
        ExpressionDiagnostic(ERR_COMPILER_INTERNAL, "STRING@");
        return false;
      }
      call.proc = static_cast<ProcedureSymbol*>(byCode);
      call.symbol = byCode;
      call.type = DT_FIXSTRING;
    }
    return true;
  }
  if (Named(proc, "LBOUND") || Named(proc, "UBOUND")) {
    ExprNode* array = ArgumentRoot(call, 0);
    if (array == nullptr || !IsWholeArray(*array)) {
      ReportArgumentError(proc);
      return false;
    }
  }
  if (ChangesItsFirstArgument(proc)) {
    // What it changes must be a variable: a constant of the program passed
    // by address would be overwritten.
    ExprNode* target = ArgumentRoot(call, 0);
    if (target == nullptr || !IsVariableNode(*target)) {
      ReportArgumentError(proc);
      return false;
    }
  }
  return true;
}

// CINT, CLNG, CSNG, CDBL, INT, FIX, CHR and ASC compile into an instruction
// on the accumulator. False when `proc` is none of them.
bool CompileInlineConversion(CallNode& call) {
  static const struct {
    const char* name;
    int16_t opcode;  // -1: the value itself
  } kInline[] = {{"CINT", OP_ROUND}, {"CLNG", OP_ROUND}, {"CSNG", -1},    {"CDBL", -1},
                 {"INT", OP_INT},    {"FIX", OP_FIX},    {"CHR", OP_CHR}, {"ASC", OP_ASC}};
  for (const auto& conversion : kInline) {
    if (!Named(*call.proc, conversion.name)) continue;
    ExprNode* argument = ArgumentRoot(call, 0);
    if (call.args == nullptr || call.args->count != 1 || argument == nullptr) {
      ReportArgumentError(*call.proc);
      return true;
    }
    if (!CheckArgument(call, 0)) return true;
    GenerateAs(argument, -1);
    if (conversion.opcode >= 0) Job().codeEmitter->Emit(uint8_t(conversion.opcode), 0, AM_ACC);
    return true;
  }
  return false;
}

void EmitTheCall(ProcedureSymbol& proc) {
  if (proc.container != nullptr && proc.slot >= 0 && !CallsBaseDirectly(proc)) {
    EmitVirtualCall(proc);
    return;
  }
  EmitDirectCall(proc);
}

}  // namespace

void EmitDirectCall(ProcedureSymbol& proc) {
  uint16_t target = proc.CallTarget(*Job().codeEmitter);
  Job().codeEmitter->Emit(OP_CALL, target, proc.ParamBytes(), AM_IMMCODE);
}

void EmitVirtualCall(const ProcedureSymbol& method) {
  Job().codeEmitter->Emit(OP_CALLVIRT, uint16_t(method.slot), method.ParamBytes(), AM_IMMCODE);
}

bool CheckArgument(CallNode& call, uint16_t i) {
  if (call.proc == nullptr) return false;
  const Symbol* parameter = call.proc->Param(uint16_t(i + 1));
  ExprNode* argument = ArgumentRoot(call, i);
  if (parameter == nullptr || argument == nullptr) return false;
  if (parameter->dataType == DT_REFERENCE) return true;
  int16_t argumentType = IsObjectOrPointer(*argument) ? int16_t(DT_POINTER) : argument->type;
  ArgumentKind kind = KindOfParameter(*parameter);
  bool mismatch = kind != KindOfArgument(*argument);
  if (!mismatch && kind != ARG_RECORD) {
    mismatch = IsStringType(parameter->dataType) != IsStringType(argumentType) ||
               (parameter->dataType == DT_POINTER) != (argumentType == DT_POINTER);
  }
  if (!mismatch && kind == ARG_RECORD && parameter->typeDef != nullptr) {
    mismatch = !DerivesFrom(DefinitionOfArgument(*argument), parameter->typeDef);
  }
  if (mismatch) {
    ReportArgumentError(*call.proc, true);
    return false;
  }
  if (argument->IsConstant() && !IsStringType(argument->type)) {
    NarrowConstant(argument);
    int16_t wanted = PushedType(parameter->dataType);
    bool tooWide = (wanted == DT_INTEGER && argument->type != DT_INTEGER) ||
                   (wanted == DT_LONG && argument->type == DT_DOUBLE);
    if (tooWide) ExpressionDiagnostic(ERR_OVERFLOW);
    argument->type = wanted;
  }
  return true;
}

namespace {

// One call being compiled: the procedure, how its arguments travel, and
// what the two passes over them have pushed.
struct CallPlan {
  CallNode& call;
  ProcedureSymbol& proc;
  uint16_t count;   // arguments given
  uint16_t params;  // parameters declared
  bool basic;       // CK_BASIC
  bool basicCode;   // a procedure of the program itself: BASIC, or PASCAL through BYVAL
  bool firstToLast;
  bool zerosFirst;  // omitted parameters are reserved before the arguments
  PreparedArgument prepared[ArgList::CAPACITY];
  uint16_t depth = 0;       // bytes this call has pushed so far
  uint16_t valueBytes = 0;  // of them, values of the first pass
  bool writeBack = false;

  CallPlan(CallNode& node, ProcedureSymbol& procedure)
      : call(node),
        proc(procedure),
        count(node.args != nullptr ? node.args->count : 0),
        params(uint16_t(procedure.paramCount > 0 ? procedure.paramCount : 0)),
        basic(procedure.callConv == CK_BASIC),
        basicCode(basic || (procedure.callConv == CK_PASCAL && procedure.library == 0)),
        firstToLast(procedure.callConv == CK_PASCAL),
        zerosFirst(procedure.callConv == CK_CDECL || procedure.callConv == CK_BUILTIN) {}

  // The argument index the k-th push of a pass is for.
  uint16_t Position(uint16_t k) const { return firstToLast ? k : uint16_t(count - 1 - k); }
};

// Too many arguments, or one left out that is not optional, reports.
bool ArgumentCountFits(const ProcedureSymbol& proc, uint16_t count, uint16_t params) {
  if (count > params || count > ArgList::CAPACITY) {
    ReportArgumentError(proc);
    return false;
  }
  if (count < params) {
    const Symbol* missing = proc.Param(uint16_t(count + 1));
    if (missing == nullptr || !missing->optionalParam) {
      ReportArgumentError(proc);
      return false;
    }
  }
  return true;
}

// First pass, for one argument: a value pushed now, a temporary filled, or
// an address to push in the second pass.
void PrepareArgument(CallPlan& plan, uint16_t i) {
  ProcedureSymbol& proc = plan.proc;
  ExprNode* argument = ArgumentRoot(plan.call, i);
  const Symbol* parameter = proc.Param(uint16_t(i + 1));
  PreparedArgument& slot = plan.prepared[i];
  if (argument == nullptr || parameter == nullptr || !CheckArgument(plan.call, i)) return;
  int16_t type = EffectiveType(*parameter, *argument);
  // A value parameter of a BASIC procedure (PASCAL order) gets its value
  // pushed in the second pass.
  if (parameter->byVal && proc.callConv == CK_PASCAL && proc.library == 0 &&
      !IsObjectOrPointer(*argument)) {
    slot.plan = PLAN_ADDRESS;
    return;
  }
  // A string constant passed to a BASIC procedure gets a copy of its own:
  // the procedure may assign to its parameter.
  bool computedString =
      IsStringType(argument->type) && KindOfArgument(*argument) == ARG_SCALAR &&
      (argument->type == DT_FIXSTRING || argument->IsOperator() ||
       argument->NodeKind() == NK_CALL || (plan.basicCode && argument->IsConstant()));
  if (computedString) {
    slot.temporary = NewStringTemporary();
    if (slot.temporary == nullptr) return;
    GenerateAs(argument, -1);
    Job().codeEmitter->EmitAccess(OP_ST, *slot.temporary);
    slot.plan = PLAN_TEMPORARY;
    // A procedure that may change the string gets it back into the variable.
    bool changed = plan.basicCode || (i == 0 && ChangesItsFirstArgument(proc));
    if (changed && argument->type == DT_FIXSTRING && IsVariableNode(*argument))
      plan.writeBack = true;
    return;
  }
  if (IsObjectOrPointer(*argument) || (parameter->byVal && !plan.basic)) {
    slot.plan = PLAN_ADDRESS;
    return;
  }
  if (argument->IsConstant() && !IsStringType(argument->type)) {
    slot.valueType = PushedType(argument->type);
    Job().codeEmitter->EmitNumber(uint8_t(OP_PUSH + slot.valueType), slot.valueType,
                                  argument->value);
  } else if (!argument->IsOperator() && argument->NodeKind() != NK_CALL &&
             SameValueType(argument->type, type) && !(plan.basic && parameter->byVal)) {
    slot.plan = PLAN_ADDRESS;
    return;
  } else {
    slot.valueType = PushedType(type);
    PushValue(*argument, type);
  }
  plan.depth = uint16_t(plan.depth + SlotBytes(slot.valueType));
  plan.valueBytes = plan.depth;
  slot.valueEnd = plan.depth;
  slot.plan = PLAN_VALUE;
}

// Omitted optional parameters arrive as null addresses (zero values).
void ReserveOmittedParameters(CallPlan& plan) {
  if (plan.count >= plan.params) return;
  uint16_t zeroBytes = plan.proc.ParamBytes(uint16_t(plan.count + 1), plan.params);
  if (zeroBytes == 0) return;
  Job().codeEmitter->Emit(OP_RESERVE, zeroBytes, 0, AM_IMM);
  plan.depth = uint16_t(plan.depth + zeroBytes);
}

// Second pass, for an argument the first pass left as PLAN_ADDRESS: its
// address, or a value the callee takes BYVAL.
void PushArgumentPlace(CallPlan& plan, ExprNode* argument, const Symbol& parameter, int16_t type) {
  const ProcedureSymbol& proc = plan.proc;
  bool textPointer = parameter.dataType == DT_STRING && !plan.basicCode;
  // A string for a C parameter of a library procedure is the pointer to its
  // characters, by value or not: it never receives an MRSTRING.
  if (parameter.byVal && !plan.basic && !IsObjectOrPointer(*argument) &&
      !(textPointer && proc.library != 0 && IsStringType(argument->type))) {
    // A string value for a BASIC procedure must be a copy the callee owns:
    // loaded into the accumulator and pushed from there.
    bool copy = IsStringType(type) && proc.library == 0;
    if (copy) {
      GenerateAs(argument, -1);
      Job().codeEmitter->Emit(uint8_t(OP_PUSH + DT_STRING), 0, AM_ACC);
      type = DT_STRING;
    } else {
      PushValue(*argument, type);
    }
    plan.depth = uint16_t(plan.depth + SlotBytes(type));
    return;
  }
  if (textPointer && IsStringType(argument->type)) {
    GenerateAs(argument, OP_PUSHSTRPTR);
  } else if (IsWholeArray(*argument)) {
    // The address of the array cell.
    const Symbol& array = *argument->symbol;
    Job().codeEmitter->Emit(uint8_t(OP_PUSHADDR + DT_REFERENCE), array.address, 0,
                            uint8_t(array.mode));
  } else if (parameter.kind == SK_RECORD && IsObjectOrPointer(*argument)) {
    // A record reached by a pointer: the pointer's value is its address.
    GenerateAs(argument, OP_PUSH);
  } else {
    GenerateAs(argument, OP_PUSHADDR);
  }
  plan.depth = uint16_t(plan.depth + 4);
}

// Second pass, for one argument: one push.
void PushArgument(CallPlan& plan, uint16_t i) {
  ExprNode* argument = ArgumentRoot(plan.call, i);
  const Symbol* parameter = plan.proc.Param(uint16_t(i + 1));
  const PreparedArgument& slot = plan.prepared[i];
  switch (slot.plan) {
    case PLAN_SKIP:
      return;
    case PLAN_VALUE:
      Job().codeEmitter->Emit(uint8_t(OP_PUSHADDR + slot.valueType),
                              uint16_t(plan.depth - slot.valueEnd), 0, AM_STACK);
      break;
    case PLAN_TEMPORARY: {
      bool textPointer = parameter->dataType == DT_STRING && !plan.basicCode;
      Job().codeEmitter->EmitAccess(textPointer ? OP_PUSHSTRPTR : OP_PUSHADDR, *slot.temporary);
      break;
    }
    default:
      PushArgumentPlace(plan, argument, *parameter, EffectiveType(*parameter, *argument));
      return;
  }
  plan.depth = uint16_t(plan.depth + 4);
}

// After the call: fixed strings the callee may have changed get their
// temporaries back (the result is kept meanwhile), temporaries are freed and
// the first pass's values dropped.
void FinishCall(CallPlan& plan) {
  if (plan.writeBack) {
    bool result = plan.proc.dataType != DT_VOID;
    int16_t saved = IsStringType(plan.proc.dataType) ? int16_t(DT_STRING) : int16_t(DT_DOUBLE);
    if (result) Job().codeEmitter->Emit(uint8_t(OP_PUSH + saved), 0, AM_ACC);
    for (uint16_t i = 0; i < plan.count; ++i) {
      ExprNode* argument = ArgumentRoot(plan.call, i);
      const PreparedArgument& slot = plan.prepared[i];
      if (slot.plan != PLAN_TEMPORARY || argument == nullptr) continue;
      if (argument->type != DT_FIXSTRING || !IsVariableNode(*argument)) continue;
      Job().codeEmitter->EmitAccess(OP_LD, *slot.temporary);
      GenerateAs(argument, OP_ST);
    }
    if (result) Job().codeEmitter->Emit(uint8_t(OP_POP + saved), 0, AM_ACC);
  }
  for (uint16_t i = 0; i < plan.count; ++i) {
    if (plan.prepared[i].plan == PLAN_TEMPORARY)
      Job().codeEmitter->EmitAccess(OP_FREESTR, *plan.prepared[i].temporary);
  }
  if (plan.valueBytes != 0) Job().codeEmitter->Emit(OP_DROP, plan.valueBytes, 0, AM_IMM);
}

}  // namespace

void CompileCall(CallNode& call, CallUse use) {
  if (call.proc == nullptr || !call.proc->callable) return;
  if (use == CallUse::Value && call.proc->dataType == DT_VOID) {
    ExpressionDiagnostic(ERR_PROC_DECLARED_OTHERWISE, call.proc->name);
    return;
  }
  if (IsRuntimeFunction(*call.proc)) {
    if (!RewriteSpecialCall(call)) return;
    if (CompileInlineConversion(call)) return;
  }
  CallPlan plan(call, *call.proc);
  if (!ArgumentCountFits(plan.proc, plan.count, plan.params)) return;
  // Values and temporaries first, then one push per argument, the omitted
  // parameters' zeros before or after them as the calling kind wants.
  for (uint16_t k = 0; k < plan.count; ++k) PrepareArgument(plan, plan.Position(k));
  if (plan.zerosFirst) ReserveOmittedParameters(plan);
  for (uint16_t k = 0; k < plan.count; ++k) PushArgument(plan, plan.Position(k));
  if (!plan.zerosFirst) ReserveOmittedParameters(plan);
  EmitTheCall(plan.proc);
  FinishCall(plan);
}

bool CallHelper(const char* name, int16_t resultType, Expression* const* args, uint16_t count) {
  Symbol* found = Job().globalScope != nullptr
                      ? Job().globalScope->Find(name, resultType, SK_PROCEDURE)
                      : nullptr;
  if (found == nullptr || found->kind != SK_PROCEDURE) {
    ExpressionDiagnostic(ERR_COMPILER_INTERNAL, name);
    return false;
  }
  CallNode* call = CallNode::Create(static_cast<ProcedureSymbol*>(found), nullptr);
  if (call == nullptr) return false;
  call->args = NewArgList();
  if (call->args == nullptr) {
    delete call;
    return false;
  }
  if (count > ArgList::CAPACITY) count = ArgList::CAPACITY;
  for (uint16_t i = 0; i < count; ++i) call->args->entries[i] = const_cast<Expression*>(args[i]);
  call->args->count = count;
  CompileCall(*call);
  // The expressions stay the caller's.
  for (uint16_t i = 0; i < call->args->count && i < ArgList::CAPACITY; ++i) {
    call->args->entries[i] = nullptr;
  }
  call->args->count = 0;
  delete call;
  return true;
}

}  // namespace mirel
