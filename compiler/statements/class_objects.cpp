// Virtual tables, object construction and destruction, the methods the
// compiler makes by itself and the work lists of constructor and destructor
// bodies.
#include <cstring>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/class_lookup.h"
#include "compiler/input/token_source.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

// The numbers are positions in the virtual table. EmitTable keeps both words even when a class
// lacks the method, so other slotted methods must start at 2.
constexpr int SLOT_CONSTRUCTOR = 0;
constexpr int SLOT_DESTRUCTOR = 1;

void Report(int16_t code, const char* text) {
  Job().tokenSource->SetErrorText(text != nullptr ? text : "");
  Job().tokenSource->ReportError(code);
}

// Looks in the topmost base, so an object has one table pointer at the same place whichever class
// of the chain it is seen through. Returns null when the root has no such member, and callers then
// store nothing.
Symbol* VTableMember(RecordSymbol& definition) {
  RecordSymbol* root = &definition;
  for (int depth = 0; root->baseClass != nullptr && depth < 256; ++depth) root = root->baseClass;
  return root->members != nullptr ? root->members->FindAny("$VTAB") : nullptr;
}

bool HasSlottedMethod(const RecordSymbol& definition) {
  SymbolTable* members = definition.members;
  for (uint16_t i = 1; members != nullptr && i <= members->count; ++i) {
    Symbol* symbol = members->At(i);
    if (symbol != nullptr && symbol->kind == SK_PROCEDURE && symbol->slot >= 0) return true;
  }
  return false;
}

// VTABLE, the slot words and the padding; the instruction's operands are
// patched once the table's length is known.
void EmitTable(RecordSymbol& definition) {
  Job().codeEmitter->MarkNext();
  uint16_t after = Job().codeEmitter->OperandPosition(false);
  uint16_t slots = Job().codeEmitter->OperandPosition(true);
  uint16_t address = after;
  Job().codeEmitter->Emit(OP_VTABLE, 0u, AM_IMMCODE);
  uint16_t count = 0;
  // Writes at least two words, with 0 for an absent constructor or destructor; from slot 2 on, the
  // first gap ends the table. MethodBySlot searches from the class itself upwards, so an override
  // takes the word before the inherited method does. A class with only a constructor
  // (definition.slot 1) still gets two words, the second 0.
  for (int slot = 0; slot < definition.slot || slot < 2; ++slot) {
    ProcedureSymbol* method = MethodBySlot(slot, &definition);
    if (method == nullptr && slot >= 2) break;
    if (method == nullptr) {
      Job().codeEmitter->EmitWord(0);
    } else if (method->state == PROC_DEFINED) {
      Job().codeEmitter->EmitWord(method->address);
    } else {
      // The entry is not known yet, so the word is linked through method->address and filled in
      // once the method is defined.
      Job().codeEmitter->EmitLinkedWord(method->address);
    }
    ++count;
  }
  while ((Job().codeEmitter->CodeLength() - address) % INSTRUCTION_SIZE != 0)
    Job().codeEmitter->EmitWord(0);
  // The first operand leads execution past the words, which lie in the middle of the running code.
  Job().codeEmitter->PatchWord(after, Job().codeEmitter->CodeLength());
  Job().codeEmitter->PatchWord(slots, count);
  Job().codeEmitter->MarkNext();
  // The recorded address is that of the instruction's first operand word, not of the first slot.
  // Being nonzero from here on, it makes LoadVTable reuse this table.
  definition.vtableAddress = address;
}

Symbol* ThisOf(const ProcedureSymbol& method) { return method.Param(1); }

// The method called with THIS as its only argument, directly.
void CallDirect(ProcedureSymbol& method, Symbol& self) {
  Job().codeEmitter->EmitAccess(OP_PUSHADDR, self);
  EmitDirectCall(method);
}

// Member objects of the class's own table, in member order.
template <typename Visit>
void ForEachMemberObject(RecordSymbol& definition, Visit visit) {
  SymbolTable* members = definition.members;
  // Bases are not visited, because CallBase leaves their member objects to the base's own
  // constructor or destructor. Pointer members are skipped too, as they hold no object themselves.
  for (uint16_t i = 1; members != nullptr && i <= members->count; ++i) {
    Symbol* member = members->At(i);
    if (member != nullptr && member->kind == SK_RECORD && !member->isPointer &&
        ClassOf(member) != nullptr) {
      visit(*member);
    }
  }
}

// Stores the member object's table into THIS.member and constructs it.
void ConstructMember(Symbol& self, Symbol& member, bool construct) {
  RecordSymbol* memberClass = ClassOf(&member);
  // A false result means that neither the class nor its bases have slotted methods, so there is no
  // table to store and no constructor to run.
  if (!LoadVTable(*memberClass)) return;
  Symbol* vtab = VTableMember(*memberClass);
  // Stores the address LoadVTable has just loaded, so nothing that changes the accumulator may be
  // emitted between the two.
  if (vtab != nullptr) Job().codeEmitter->EmitAccess(OP_ST, self, member.address, vtab);
  if (!construct) return;
  ProcedureSymbol* constructor = MethodBySlot(SLOT_CONSTRUCTOR, memberClass);
  if (constructor == nullptr) return;
  // paramCount includes THIS, so 1 means no arguments. With 2 or more the source must call the
  // constructor itself, since nothing here could supply the values.
  if (constructor->paramCount > 1) {
    Report(ERR_CONSTRUCTOR_NOT_CALLED, memberClass->name);
    return;
  }
  Job().codeEmitter->EmitAccess(OP_CONSTRUCT, self, member.address);
}

// The base's constructor or destructor, called directly.
void CallBase(ProcedureSymbol& method, int slot) {
  auto* definition = static_cast<RecordSymbol*>(method.container);
  RecordSymbol* base = definition != nullptr ? definition->baseClass : nullptr;
  // The search starts at the base and the call is direct. A call through the object's table would
  // find the derived class's own constructor or destructor again and never end.
  ProcedureSymbol* inherited = base != nullptr ? MethodBySlot(slot, base) : nullptr;
  Symbol* self = ThisOf(method);
  if (inherited == nullptr || self == nullptr) return;
  if (inherited->paramCount > 1) {
    if (slot == SLOT_CONSTRUCTOR) Report(ERR_BASE_CONSTRUCTOR_NOT_CALLED, nullptr);
    return;
  }
  CallDirect(*inherited, *self);
}

// What a constructor still has to do: workMethodCount 1 means the base's
// constructor is pending; workObjects the member objects not yet constructed.
void OpenWorkList(ProcedureSymbol& constructor) {
  // Without the lists nothing is recorded; RunWorkList copes with that by testing workObjects.
  if (!constructor.EnsureWorkLists()) return;
  auto* definition = static_cast<RecordSymbol*>(constructor.container);
  constructor.workMethodCount = definition->baseClass != nullptr ? 1 : 0;
  constructor.workObjectCount = 0;
  ForEachMemberObject(*definition, [&constructor](Symbol& member) {
    if (constructor.workObjectCount >= ProcedureSymbol::WORK_LIST_CAPACITY - 1) {
      // The error is reported once: the increment moves the count past this value, so further
      // members return silently. The count is put back below the capacity after the loop, since
      // that extra step stored no entry.
      if (constructor.workObjectCount == ProcedureSymbol::WORK_LIST_CAPACITY - 1) {
        Report(ERR_COMPILER_INTERNAL, ">256 MEMBERS");
        ++constructor.workObjectCount;
      }
      return;
    }
    constructor.workObjects[constructor.workObjectCount++] = &member;
  });
  if (constructor.workObjectCount >= ProcedureSymbol::WORK_LIST_CAPACITY)
    constructor.workObjectCount = ProcedureSymbol::WORK_LIST_CAPACITY - 1;
}

// Emits the base's constructor first, then those of the members in member order. Both counts end
// at 0, so a second run emits nothing.
void RunWorkList(ProcedureSymbol& constructor) {
  if (constructor.workMethodCount > 0) CallBase(constructor, SLOT_CONSTRUCTOR);
  constructor.workMethodCount = 0;
  Symbol* self = ThisOf(constructor);
  for (int i = 0;
       self != nullptr && constructor.workObjects != nullptr && i < constructor.workObjectCount;
       ++i) {
    // AcceptConstructorCall sets an entry to null when the source constructs that member
    // explicitly.
    if (constructor.workObjects[i] != nullptr)
      ConstructMember(*self, *constructor.workObjects[i], true);
  }
  constructor.workObjectCount = 0;
}

// Mirrors construction: members are destructed last to first, then the base. With members A and B
// the code destructs B, A and then the base part.
void DestructMembers(ProcedureSymbol& destructor) {
  Symbol* self = ThisOf(destructor);
  auto* definition = static_cast<RecordSymbol*>(destructor.container);
  if (self == nullptr || definition == nullptr) return;
  Symbol* objects[ProcedureSymbol::WORK_LIST_CAPACITY];
  int count = 0;
  ForEachMemberObject(*definition, [&](Symbol& member) {
    if (count < ProcedureSymbol::WORK_LIST_CAPACITY) objects[count++] = &member;
  });
  for (int i = count - 1; i >= 0; --i) {
    if (MethodBySlot(SLOT_DESTRUCTOR, ClassOf(objects[i])) != nullptr) {
      Job().codeEmitter->EmitAccess(OP_DESTRUCT, *self, objects[i]->address);
    }
  }
  CallBase(destructor, SLOT_DESTRUCTOR);
}

// An ordinary procedure has no container, so its slot number is not considered.
bool IsSpecial(const ProcedureSymbol& method, int slot) {
  return method.container != nullptr && method.slot == slot;
}

}  // namespace

// Leaves the table's address loaded for the store that callers emit next; false means there is no
// table. The first use emits the table in place, and later uses load its address as a constant. A
// table is not rebuilt, so all slotted methods, those of MakeDefaultMethod included, must be in
// the class before its first use.
bool LoadVTable(RecordSymbol& definition) {
  if (definition.vtableAddress != 0) {
    Job().codeEmitter->Emit(OP_LDIMM, definition.vtableAddress, 0, AM_IMMCODE);
    return true;
  }
  // A class without methods of its own in slots shares its base's table.
  if (!HasSlottedMethod(definition)) {
    // The address is recorded in the base, not here, so this class's vtableAddress stays 0 and
    // each use comes back through this path.
    return definition.baseClass != nullptr && LoadVTable(*definition.baseClass);
  }
  EmitTable(definition);
  return true;
}

void ConstructVariable(Symbol& variable) {
  RecordSymbol* definition = ClassOf(&variable);
  if (definition == nullptr || variable.isPointer || variable.kind != SK_RECORD) return;
  if (!LoadVTable(*definition)) return;
  Symbol* vtab = VTableMember(*definition);
  // The table pointer is stored even when there is no constructor, because virtual calls need it
  // too.
  if (vtab != nullptr) Job().codeEmitter->EmitAccess(OP_ST, variable, 0, vtab);
  if (MethodBySlot(SLOT_CONSTRUCTOR, definition) != nullptr) {
    Job().codeEmitter->EmitAccess(OP_CONSTRUCT, variable);
  }
}

// The table pointer doubles as the mark of a constructed object, which relies on it being zero
// beforehand. On the first pass it is zero, so the jump is not taken and the object is
// constructed; on later passes it is set and the jump skips the construction.
void ConstructStaticVariable(Symbol& variable) {
  RecordSymbol* definition = ClassOf(&variable);
  if (definition == nullptr || variable.isPointer || variable.kind != SK_RECORD) return;
  Symbol* vtab = VTableMember(*definition);
  if (vtab == nullptr) return;
  uint16_t constructed = 0;
  Job().codeEmitter->EmitAccess(OP_LD, variable, 0, vtab);
  Job().codeEmitter->EmitLinked(OP_JT, constructed);
  ConstructVariable(variable);
  Job().codeEmitter->MarkNext();
  Job().codeEmitter->PatchChain(constructed, -1);
}

// Covers static locals of procedures in the global scope and of the methods in class definitions.
// The global scope's own variables are not handled here.
void DestructStaticObjects() {
  auto destructIn = [](SymbolTable* table) {
    for (uint16_t i = 1; table != nullptr && i <= table->count; ++i) {
      Symbol* symbol = table->At(i);
      if (symbol == nullptr || symbol->kind != SK_PROCEDURE) continue;
      SymbolTable* locals = static_cast<ProcedureSymbol*>(symbol)->locals;
      for (int k = locals != nullptr ? locals->count : 0; k >= 1; --k) {
        Symbol* local = locals->At(k);
        if (local != nullptr && local->kind == SK_RECORD && local->mode == STORAGE_DATA)
          DestructVariable(*local);
      }
    }
  };
  destructIn(Job().globalScope);
  for (uint16_t i = 1; Job().typeTable != nullptr && i <= Job().typeTable->count; ++i) {
    auto* definition = static_cast<RecordSymbol*>(Job().typeTable->At(i));
    if (definition != nullptr && definition->kind == SK_RECORD && definition->IsDefinition())
      destructIn(definition->members);
  }
}

void DestructVariable(Symbol& variable) {
  RecordSymbol* definition = ClassOf(&variable);
  if (definition == nullptr || variable.isPointer) return;
  // The search includes the bases, so an inherited destructor is enough for the instruction to be
  // emitted.
  if (MethodBySlot(SLOT_DESTRUCTOR, definition) == nullptr) return;
  Job().codeEmitter->EmitAccess(variable.kind == SK_ARRAY ? OP_DESTRUCTALL : OP_DESTRUCT, variable);
}

void ConstructArray(Symbol& array) {
  if (array.isPointer) return;  // its elements are null pointers
  RecordSymbol* definition = ClassOf(&array);
  if (definition == nullptr || MethodBySlot(SLOT_CONSTRUCTOR, definition) == nullptr) return;
  Job().codeEmitter->EmitAccess(OP_CONSTRUCTALL, array);
}

void DestructArray(Symbol& array) { DestructVariable(array); }

void DestructScopeObjects(const Symbol* exceptThis) {
  SymbolTable* scope = Job().currentScope;
  // Goes backwards, so objects declared later are destructed before those they may depend on.
  for (int i = scope->count; i >= 1; --i) {
    Symbol* symbol = scope->At(i);
    // By-reference symbols, THIS among them, belong to the caller and must outlive this scope.
    if (symbol == nullptr || symbol == exceptThis || symbol->mode == STORAGE_BYREF) continue;
    if (symbol->kind == SK_RECORD || symbol->kind == SK_ARRAY) DestructVariable(*symbol);
  }
}

// Opens the stretch at the start of a constructor in which explicit base and member constructor
// calls are accepted. The mark on the body's parser lets nested parsers find it through their
// parent links.
void BeginMethodBody(ProcedureSymbol& method, StatementParser* body) {
  if (!IsSpecial(method, SLOT_CONSTRUCTOR)) return;
  OpenWorkList(method);
  Job().openConstructor = &method;
  body->procedure = &method;
}

void EmitPendingConstructorCalls(StatementParser* body) {
  for (StatementParser* p = body; p != nullptr; p = p->parent) {
    // The null test matters: with no open constructor both sides would be null and would match.
    if (p->procedure == nullptr || p->procedure != Job().openConstructor) continue;
    RunWorkList(*Job().openConstructor);
    // Clearing both marks closes the stretch. The pending calls are thus emitted once, and
    // AcceptConstructorCall refuses explicit calls from then on.
    Job().openConstructor = nullptr;
    p->procedure = nullptr;
    return;
  }
}

void EndMethodBody(ProcedureSymbol& method, StatementParser* body) {
  if (IsSpecial(method, SLOT_CONSTRUCTOR)) {
    // Catches a body that ended while calls were still pending, such as an empty one.
    EmitPendingConstructorCalls(body);
    Job().openConstructor = nullptr;
  }
  // Runs after the body's statements, so the destructor's own code can still use the members and
  // the base part.
  if (IsSpecial(method, SLOT_DESTRUCTOR)) DestructMembers(method);
}

// Decides whether an explicit call may stand here and takes its target off the work list, so that
// RunWorkList does not construct it again. On refusal it reports, marks the statement as faulty
// and returns false.
bool AcceptConstructorCall(ProcedureSymbol& called, Symbol* member, StatementParser* body) {
  if (called.slot == SLOT_DESTRUCTOR) {
    Report(ERR_DESTRUCTOR_CALL, nullptr);
    body->statementError = 1;
    return false;
  }
  ProcedureSymbol* constructor = Job().openConstructor;
  bool open = false;
  for (StatementParser* p = body; p != nullptr; p = p->parent) {
    if (p->procedure != nullptr && p->procedure == constructor) open = true;
  }
  if (!open) {
    Report(ERR_CONSTRUCTOR_CALL, nullptr);
    body->statementError = 1;
    return false;
  }
  auto* definition = static_cast<RecordSymbol*>(constructor->container);
  RecordSymbol* base = definition->baseClass;
  // Compares with the class itself rather than with its direct base, since the constructor found
  // may be inherited from further up.
  bool callsBase = member == nullptr && base != nullptr && called.container != definition;
  if (callsBase) {
    constructor->workMethodCount = 0;
    return true;
  }
  // Entries already taken are null and cannot equal `member`, so a second explicit call for the
  // same member ends in the error below.
  int found = -1;
  for (int i = 0; member != nullptr && i < constructor->workObjectCount; ++i) {
    if (constructor->workObjects[i] == member) found = i;
  }
  if (found < 0) {
    Report(ERR_CONSTRUCTOR_CALL, nullptr);
    body->statementError = 1;
    return false;
  }
  // The base comes first; then the member's table, then its constructor.
  if (constructor->workMethodCount > 0) CallBase(*constructor, SLOT_CONSTRUCTOR);
  constructor->workMethodCount = 0;
  // With a base and members A and B, an explicit call for B first emits the base's constructor,
  // then stores B's table, and leaves the list as A, null. A is constructed later by RunWorkList,
  // after B.
  constructor->workObjects[found] = nullptr;
  // Passing false stores the table only. The explicit call itself constructs the member and may
  // carry arguments, so the check on paramCount must not be reached.
  ConstructMember(*ThisOf(*constructor), *member, false);
  return true;
}

// A method of the direct base called from a derived class must bypass the table, which could lead
// back to the override making the call.
bool CallsBaseDirectly(const ProcedureSymbol& called) {
  if (called.slot == SLOT_CONSTRUCTOR || called.slot == SLOT_DESTRUCTOR) return true;
  RecordSymbol* current = CurrentClass();
  return current != nullptr && current->baseClass != nullptr &&
         called.container == current->baseClass;
}

void MakeDefaultMethod(RecordSymbol& definition, int which) {
  // The two flags differ for constructors: member objects without a constructor still need their
  // table pointers stored, so `objects` alone is reason enough to make one. A destructor is made
  // only if some member has one to run.
  bool methods = false;
  bool objects = false;
  ForEachMemberObject(definition, [&](Symbol& member) {
    objects = true;
    if (MethodBySlot(which, ClassOf(&member)) != nullptr) methods = true;
  });
  // Without members to look after the base's method (or none) serves; a
  // base constructor that needs arguments cannot serve, as nothing passes them.
  if (!methods && (which == SLOT_DESTRUCTOR || !objects)) {
    RecordSymbol* base = definition.baseClass;
    ProcedureSymbol* inherited = base != nullptr ? MethodBySlot(which, base) : nullptr;
    if (which == SLOT_CONSTRUCTOR && inherited != nullptr && inherited->paramCount > 1)
      Report(ERR_BASE_CONSTRUCTOR_NOT_CALLED, nullptr);
    return;
  }
  ProcedureSymbol* method = ProcedureSymbol::Create(
      definition.members, which == SLOT_CONSTRUCTOR ? "CONSTRUCTOR" : "DESTRUCTOR", DT_VOID);
  if (method == nullptr) return;
  method->container = &definition;
  method->slot = int16_t(which);
  method->localProc = 1;
  method->callable = 1;
  RecordSymbol* self =
      RecordSymbol::CreateVariable(method->locals, "THIS", &definition, definition.size);
  if (self == nullptr) return;
  // THIS is the caller's object passed by reference. It takes no local storage, hence the data
  // size of 0 and the OP_LOCALS operand of 0 below.
  self->mode = STORAGE_BYREF;
  self->address = 0;
  self->typeFixed = 1;
  method->locals->dataSize = 0;
  // Counts THIS alone, so the tests for paramCount > 1 let this method be called without
  // arguments.
  method->paramCount = 1;
  // Raises the class's slot count to cover the new method without lowering it: a destructor turns
  // 0 or 1 into 2, while 5 stays 5.
  if (definition.slot < which + 1) definition.slot = int16_t(which + 1);

  // The body is emitted in the middle of the surrounding code, so a jump leads normal execution
  // around it; its target is patched after the return.
  uint16_t skipChain = 0;
  Job().codeEmitter->BeginStatement();
  Job().codeEmitter->EmitLinked(OP_JMP, skipChain);
  Job().codeEmitter->BeginStatement();
  method->DefineEntry(*Job().codeEmitter);
  Job().codeEmitter->MarkNext();
  Job().codeEmitter->Emit(OP_LOCALS, 0u, AM_IMM);
  if (which == SLOT_CONSTRUCTOR) {
    // There is no source body that could hold explicit calls, so the list is opened and run at
    // once, and Job().openConstructor stays untouched.
    OpenWorkList(*method);
    RunWorkList(*method);
  } else {
    DestructMembers(*method);
  }
  Job().codeEmitter->Emit(OP_RET, method->ParamBytes(), 0, AM_IMM);
  Job().codeEmitter->MarkNext();
  Job().codeEmitter->PatchChain(skipChain, -1);
}

}  // namespace mirel
