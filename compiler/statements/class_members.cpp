// Member and method lookup through the base classes, with the access checks
// of PRIVATE, PROTECTED and PUBLIC members and of the base's access.
//
// PRIVATE members are reached only from the class that declares them (its
// declaration and its methods); methods of other classes, derived ones
// included, are refused.
#include <cstring>

#include "common/error_codes.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/class_lookup.h"
#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression_errors.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

// A chain of bases deeper than this is a damaged class table.
constexpr int MAX_BASE_DEPTH = 256;

// Checks `symbol` as seen through `level` (its own class or one derived
// from it); reports and returns false when it is out of reach.
bool CheckAccess(const Symbol& symbol, const RecordSymbol& level) {
  bool own = symbol.table == level.members;
  int16_t code = 0;
  if (!own) {
    if (level.access == ACCESS_PRIVATE) code = ERR_MEMBER_PRIVATE;
    if (level.access == ACCESS_PROTECTED && Job().currentClass == nullptr)
      code = ERR_MEMBER_PROTECTED;
  }
  if (code == 0 && symbol.access == ACCESS_PRIVATE) {
    if (!own || Job().currentClass != &level) code = ERR_MEMBER_PRIVATE;
  } else if (code == 0 && symbol.access == ACCESS_PROTECTED && Job().currentClass == nullptr) {
    code = ERR_MEMBER_PROTECTED;
  }
  if (code == 0) return true;
  ExpressionDiagnostic(code, symbol.name);
  return false;
}

// The symbol of `definition` or its bases accepted by `fits`, checked at
// each level from its own class down to `definition`.
template <typename Fits>
Symbol* FindThroughBases(RecordSymbol* definition, bool check, Fits fits) {
  RecordSymbol* levels[MAX_BASE_DEPTH];
  int depth = 0;
  for (RecordSymbol* level = definition; level != nullptr && depth < MAX_BASE_DEPTH;
       level = level->baseClass) {
    levels[depth++] = level;
    SymbolTable* members = level->members;
    if (members == nullptr) continue;
    for (uint16_t i = 1; i <= members->count; ++i) {
      Symbol* symbol = members->At(i);
      if (symbol == nullptr || !fits(*symbol)) continue;
      for (int k = depth - 1; check && k >= 0; --k) {
        if (!CheckAccess(*symbol, *levels[k])) break;
      }
      return symbol;
    }
  }
  return nullptr;
}

}  // namespace

RecordSymbol* CurrentClass() { return Job().currentClass; }
void SetCurrentClass(RecordSymbol* definition) { Job().currentClass = definition; }
RecordSymbol* DeclaringClass() { return Job().declaringClass; }
void SetDeclaringClass(RecordSymbol* definition) { Job().declaringClass = definition; }

Symbol* FindMember(const char* name, RecordSymbol* definition) {
  Symbol* member = FindThroughBases(definition, true, [name](const Symbol& s) {
    return (s.kind == SK_VARIABLE || s.kind == SK_RECORD) && std::strcmp(s.name, name) == 0;
  });
  RecordSymbolEvent(SymbolEventKind::REFERENCED, member);
  return member;
}

ProcedureSymbol* FindMethod(const char* name, bool check, RecordSymbol* definition) {
  Symbol* method = FindThroughBases(definition, check, [name](const Symbol& s) {
    return s.kind == SK_PROCEDURE && std::strcmp(s.name, name) == 0;
  });
  RecordSymbolEvent(SymbolEventKind::REFERENCED, method);
  return static_cast<ProcedureSymbol*>(method);
}

ProcedureSymbol* MethodBySlot(int slot, RecordSymbol* definition) {
  return static_cast<ProcedureSymbol*>(FindThroughBases(definition, false, [slot](const Symbol& s) {
    return s.kind == SK_PROCEDURE && s.slot == slot;
  }));
}

RecordSymbol* ClassOf(const Symbol* symbol) {
  if (symbol == nullptr || symbol->typeDef == nullptr) return nullptr;
  auto* definition = static_cast<RecordSymbol*>(symbol->typeDef);
  return definition->isClass ? definition : nullptr;
}

void SetCompilingMethod(const ProcedureSymbol* method) { Job().compilingMethod = method; }

ProcedureSymbol* MemberAccessor(const VariableNode& access, const char* name) {
  if (access.symbol == nullptr) return nullptr;
  const ProcedureSymbol* method = Job().compilingMethod;
  if (method != nullptr && method->container != nullptr &&
      (std::strcmp(method->name, "GET") == 0 || std::strcmp(method->name, "SET") == 0)) {
    return nullptr;
  }
  RecordSymbol* definition = ClassOf(access.symbol);
  ProcedureSymbol* accessor = definition != nullptr ? FindMethod(name, false, definition) : nullptr;
  return accessor != nullptr && accessor->paramCount == 1 ? accessor : nullptr;
}

void EmitAccessorCall(ProcedureSymbol& accessor) {
  if (accessor.slot >= 0)
    EmitVirtualCall(accessor);
  else
    EmitDirectCall(accessor);
}

namespace {

// GET or SET of the object variable's class (or a base) called with the
// object as its only argument: through the table when the accessor has a
// slot. Elements of object arrays call theirs where the element is reached
// (ArrayElementNode), so that the subscripts are computed once.
void CallAccessor(VariableNode& access, const char* name) {
  if (access.NodeKind() != NK_VARIABLE) return;
  ProcedureSymbol* accessor = MemberAccessor(access, name);
  if (accessor == nullptr) return;
  Symbol& object = *access.symbol;
  Job().codeEmitter->EmitAccess(object.isPointer ? OP_PUSH : OP_PUSHADDR, object);
  EmitAccessorCall(*accessor);
}

}  // namespace

void CallMemberGet(VariableNode& access) { CallAccessor(access, "GET"); }
void CallMemberSet(VariableNode& access) { CallAccessor(access, "SET"); }

}  // namespace mirel
