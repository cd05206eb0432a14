// SymbolTable: lookups by scope, type and kind; COMMON members; slot
// management; built-in fallbacks; labels and their reference chains.
#include "compiler/symbols/symbol_table.h"

#include <string>
#include <vector>

#include "common/opcodes.h"
#include "tests/codegen/codegen_fixture.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// Checks how a symbol table finds, holds and releases its symbols, using the global scope and
// label table of the job that the base fixture supplies. The tests create symbols first, enter a
// procedure where scope matters, and then compare the pointers returned by lookups with those they
// created. Tables made directly with SymbolTable::Create are deleted by the test itself. The label
// tests add a code emitter and follow jumps from the reference to the operand filled in when the
// label is defined.
class TableTest : public CodegenTest {
 protected:
  // A procedure being compiled: its locals are the current scope.
  SymbolTable* EnterProcedure(const char* name) {
    ProcedureSymbol* procedure = ProcedureSymbol::Create(Job().globalScope, name, DT_VOID);
    Job().currentScope = procedure->locals;
    return Job().currentScope;
  }
};

TEST_F(TableTest, ProcedureSeesOnlyVisibleGlobals) {
  Symbol* hidden = Symbol::CreateVariable(Job().globalScope, "X", DT_DOUBLE);
  Symbol* shared = Symbol::CreateVariable(Job().globalScope, "S", DT_DOUBLE);
  shared->visibility |= VISIBLE_EVERYWHERE;  // DIM SHARED
  // Created without a type or a visibility flag, yet the lookup from P must find it: constants are
  // matched whatever type is asked for.
  ConstantSymbol* constant = ConstantSymbol::Create(Job().globalScope, "LIMIT");

  SymbolTable* first = EnterProcedure("P");
  EXPECT_EQ(first->Find("X", DT_DOUBLE, SK_VARIABLE), nullptr);
  EXPECT_EQ(first->Find("S", DT_DOUBLE, SK_VARIABLE), shared);
  EXPECT_EQ(first->Find("LIMIT", DT_INTEGER, SK_CONSTANT), constant);  // any type
  hidden->visibility |= VISIBLE_HERE;                                  // SHARED X inside P
  EXPECT_EQ(first->Find("X", DT_DOUBLE, SK_VARIABLE), hidden);
  // Leaving P takes back VISIBLE_HERE but not VISIBLE_EVERYWHERE. Without this step X would still
  // be open to Q, whose lookup below expects null.
  first->ExitScope();

  SymbolTable* second = EnterProcedure("Q");
  EXPECT_EQ(second->Find("X", DT_DOUBLE, SK_VARIABLE), nullptr);
  EXPECT_EQ(second->Find("S", DT_DOUBLE, SK_VARIABLE), shared);
  EXPECT_EQ(Job().globalScope->Find("X", DT_DOUBLE, SK_VARIABLE), hidden);
}

TEST_F(TableTest, LocalsHideGlobals) {
  Symbol* global = Symbol::CreateVariable(Job().globalScope, "N", DT_INTEGER);
  global->visibility = VISIBLE_EVERYWHERE;
  SymbolTable* locals = EnterProcedure("P");
  Symbol* local = Symbol::CreateVariable(locals, "N", DT_INTEGER);
  EXPECT_EQ(locals->Find("N", DT_INTEGER, SK_VARIABLE), local);
}

TEST_F(TableTest, TypeAndKindSelectTheSymbol) {
  Symbol* integer = Symbol::CreateVariable(Job().globalScope, "A", DT_INTEGER);
  Symbol* dbl = Symbol::CreateVariable(Job().globalScope, "A", DT_DOUBLE);
  ArraySymbol* array = ArraySymbol::Create(Job().globalScope, "A", DT_DOUBLE);
  Symbol* fixed = Symbol::CreateVariable(Job().globalScope, "B", DT_INTEGER);
  fixed->typeFixed = 1;  // DIM B AS INTEGER
  const struct {
    const char* name;
    int16_t type, kind;
    Symbol* expected;
  } cases[] = {
      {"A", DT_INTEGER, SK_VARIABLE, integer},
      {"A", DT_DOUBLE, SK_VARIABLE, dbl},
      {"A", DT_VOID, SK_VARIABLE, dbl},  // no suffix: DEFtype DOUBLE
      {"A", DT_STRING, SK_VARIABLE, nullptr},
      {"A", DT_DOUBLE, SK_ARRAY, array},
      {"A", DT_INTEGER, SK_ARRAY, nullptr},
      {"B", DT_VOID, SK_VARIABLE, fixed},  // AS INTEGER ignores the requested type
      {"B", DT_STRING, SK_VARIABLE, fixed},
      {"a", DT_INTEGER, SK_VARIABLE, nullptr},  // names are compared exactly
      {"AB", DT_INTEGER, SK_VARIABLE, nullptr},
  };
  for (const auto& c : cases) {
    // DT_VOID asks for the type that DEFtype gives the first letter. For A that is DOUBLE, so the
    // search passes the INTEGER in slot 1 and returns slot 2.
    EXPECT_EQ(Job().globalScope->Find(c.name, c.type, c.kind), c.expected)
        << c.name << " type " << c.type << " kind " << c.kind;
  }
}

TEST_F(TableTest, DefTypeDecidesBareNames) {
  // Set before the variables are made, because a DT_VOID variable takes its type at creation. The
  // range includes both ends: N becomes INTEGER, O keeps DOUBLE.
  SymbolTable::SetDefType(DT_INTEGER, 'I', 'N');
  SymbolTable::SetDefType(DT_STRING, 'S');
  Symbol* i = Symbol::CreateVariable(Job().globalScope, "I", DT_VOID);
  Symbol* s = Symbol::CreateVariable(Job().globalScope, "S", DT_VOID);
  Symbol* t = Symbol::CreateVariable(Job().globalScope, "T", DT_VOID);
  EXPECT_EQ(i->dataType, DT_INTEGER);
  EXPECT_EQ(s->dataType, DT_STRING);
  EXPECT_EQ(t->dataType, DT_DOUBLE);
  EXPECT_EQ(Job().globalScope->Find("I", DT_VOID, SK_VARIABLE), i);
  EXPECT_EQ(Job().globalScope->Find("S", DT_VOID, SK_VARIABLE), s);
  EXPECT_EQ(SymbolTable::DefType('N'), DT_INTEGER);
  EXPECT_EQ(SymbolTable::DefType('O'), DT_DOUBLE);
  EXPECT_EQ(SymbolTable::DefType('_'), DT_DOUBLE);
}

// A FUNCTION declared without suffix takes its type from DEFtype; a call by
// the bare name (type 8) or with the matching suffix must find it.
TEST_F(TableTest, FunctionIsFoundByItsBareName) {
  SymbolTable::SetDefType(DT_LONG, 'G');
  ProcedureSymbol* f = ProcedureSymbol::Create(Job().globalScope, "F", DT_DOUBLE);
  // For a procedure DT_VOID means no result, so the DEFtype is looked up here; passing DT_VOID
  // would make G a SUB.
  ProcedureSymbol* g = ProcedureSymbol::Create(Job().globalScope, "G", SymbolTable::DefType('G'));
  ProcedureSymbol* sub = ProcedureSymbol::Create(Job().globalScope, "S", DT_VOID);
  const struct {
    const char* name;
    int16_t type;
    Symbol* expected;
  } cases[] = {
      {"F", DT_VOID, f}, {"F", DT_DOUBLE, f}, {"G", DT_VOID, g},
      {"G", DT_LONG, g}, {"S", DT_VOID, sub},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Job().globalScope->Find(c.name, c.type, SK_PROCEDURE), c.expected) << c.name;
  }
  // A declared procedure is not a variable.
  EXPECT_EQ(Job().globalScope->Find("F", DT_VOID, SK_VARIABLE), nullptr);
}

TEST_F(TableTest, CommonMembersAreVariablesOfTheModule) {
  CommonZone* zone = CommonZone::Create(Job().globalScope, "NONAME");
  Symbol* member = Symbol::CreateVariable(zone->members, "C", DT_INTEGER);
  Symbol* sharedMember = Symbol::CreateVariable(zone->members, "D", DT_DOUBLE);
  sharedMember->visibility = VISIBLE_EVERYWHERE;  // COMMON SHARED
  EXPECT_EQ(Job().globalScope->Find("C", DT_INTEGER, SK_VARIABLE), member);
  EXPECT_EQ(Job().globalScope->FindAny("C"), member);
  EXPECT_EQ(Job().globalScope->FindAny("NONAME"), nullptr);  // the zone itself is not a name there
  // A second COMMON statement of the zone finds it again.
  EXPECT_EQ(Job().globalScope->Find("NONAME", DT_VOID, SK_COMMON), zone);

  SymbolTable* locals = EnterProcedure("P");
  EXPECT_EQ(locals->Find("C", DT_INTEGER, SK_VARIABLE), nullptr);
  EXPECT_EQ(locals->Find("D", DT_DOUBLE, SK_VARIABLE), sharedMember);
  member->visibility |= VISIBLE_HERE;
  EXPECT_EQ(locals->Find("C", DT_INTEGER, SK_VARIABLE), member);
  // ExitScope has to clear VISIBLE_HERE on zone members too, not just on symbols held directly by
  // the global scope.
  locals->ExitScope();
  EXPECT_EQ(locals->Find("C", DT_INTEGER, SK_VARIABLE), nullptr);
}

TEST_F(TableTest, FindAnyIgnoresKindAndVisibility) {
  ArraySymbol* array = ArraySymbol::Create(Job().globalScope, "ARR", DT_STRING);
  SymbolTable* locals = EnterProcedure("P");
  EXPECT_EQ(locals->FindAny("ARR"), array);
  EXPECT_EQ(locals->FindAny("P"), Job().globalScope->Find("P", DT_VOID, SK_PROCEDURE));
  EXPECT_EQ(locals->FindAny("NONE"), nullptr);
}

TEST_F(TableTest, RemovedSlotsStayEmptyAndAreSkipped) {
  Symbol* a = Symbol::CreateVariable(Job().globalScope, "A", DT_INTEGER);
  Symbol* b = Symbol::CreateVariable(Job().globalScope, "B", DT_INTEGER);
  Symbol* c = Symbol::CreateVariable(Job().globalScope, "C", DT_INTEGER);
  // K fills slot 4, so deleting B leaves a hole in the middle and the count stays 4.
  ConstantSymbol::Create(Job().globalScope, "K");
  // Deleting a symbol takes it out of its table and leaves its slot null, so the others keep their
  // index: A stays 1, C stays 3.
  delete b;
  EXPECT_EQ(Job().globalScope->count, 4);
  EXPECT_EQ(Job().globalScope->At(2), nullptr);
  std::vector<Symbol*> seen;
  // Next takes no argument and goes on from the place and kind set by First, so a second walk over
  // this table must not start inside the loop.
  for (Symbol* s = Job().globalScope->First(SK_VARIABLE); s; s = Job().globalScope->Next())
    seen.push_back(s);
  EXPECT_EQ(seen, (std::vector<Symbol*>{a, c}));
  EXPECT_EQ(Job().globalScope->Find("B", DT_INTEGER, SK_VARIABLE), nullptr);
  Symbol* last = Job().globalScope->At(4);
  Job().globalScope->Remove(last);  // the last slot: count drops
  EXPECT_EQ(Job().globalScope->count, 3);
  // Remove just detaches the symbol; deleting it is then up to the caller.
  delete last;
  EXPECT_EQ(Job().globalScope->At(0), nullptr);
  EXPECT_EQ(Job().globalScope->At(99), nullptr);
}

// The first growth adds the growth step, every later one doubles the slots.
TEST_F(TableTest, SlotsGrowFromTheGrowthStepByDoubling) {
  SymbolTable* table = SymbolTable::Create(nullptr, 8);
  std::vector<Symbol*> made;
  // The slots go from 8 to 16 at the ninth symbol and to 32 at the seventeenth. Equal names are
  // accepted, and each gets its own slot.
  for (int i = 0; i < 20; ++i) made.push_back(Symbol::CreateVariable(table, "V", DT_INTEGER));
  EXPECT_EQ(table->capacity, 32);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(table->At(i + 1), made[i]);
    EXPECT_EQ(made[i]->index, i + 1);
  }
  delete table;
}

// Far more names than the old fixed slot limit: each is found again, the
// first of several same-named symbols in slot order wins, a renamed symbol
// is found under its new name only, and a removed one is gone.
TEST_F(TableTest, ManyNamesAreFoundByHashInSlotOrder) {
  SymbolTable* table = SymbolTable::Create(nullptr, 8);
  std::vector<Symbol*> made;
  for (int i = 0; i < 40000; ++i) {
    std::string name = "N" + std::to_string(i);
    made.push_back(Symbol::CreateVariable(table, name.c_str(), DT_LONG));
  }
  ASSERT_EQ(table->count, 40000);
  for (int i = 0; i < 40000; i += 997)
    EXPECT_EQ(table->Find(("N" + std::to_string(i)).c_str(), DT_LONG, SK_VARIABLE), made[i]);
  Symbol* second = Symbol::CreateVariable(table, "N7", DT_LONG);
  EXPECT_EQ(table->Find("N7", DT_LONG, SK_VARIABLE), made[7]);
  // The hash depends on the name, so renaming has to move the symbol within it. N7 then leads to
  // the second symbol, in slot 40001.
  made[7]->Rename("RENAMED");
  EXPECT_EQ(table->Find("RENAMED", DT_LONG, SK_VARIABLE), made[7]);
  EXPECT_EQ(table->Find("N7", DT_LONG, SK_VARIABLE), second);
  // Deleting must also drop the symbol from the hash; otherwise the next lookup would return a
  // pointer to freed memory.
  delete second;
  EXPECT_EQ(table->Find("N7", DT_LONG, SK_VARIABLE), nullptr);
  EXPECT_EQ(table->FindAny("N39999"), made[39999]);
  delete table;
}

// A definition replaces the parameter of its earlier declaration.
TEST_F(TableTest, MoveToReplacesASlot) {
  SymbolTable* locals = EnterProcedure("P");
  Symbol::CreateVariable(locals, "A", DT_INTEGER);
  Symbol* b = Symbol::CreateVariable(locals, "B", DT_INTEGER);
  Symbol* replacement = Symbol::CreateVariable(locals, "A", DT_STRING);
  // The target position counts from 0, while At and index count from 1: position 0 is slot 1. The
  // replacement leaves slot 3, the last one, so the count drops to 2.
  locals->MoveTo(replacement, 0);
  EXPECT_EQ(locals->At(1), replacement);
  EXPECT_EQ(replacement->index, 1);
  EXPECT_EQ(locals->At(2), b);
  EXPECT_EQ(locals->count, 2);
  EXPECT_EQ(locals->Find("A", DT_INTEGER, SK_VARIABLE), nullptr);  // the old one is gone
  // Two moves that must change nothing: onto the symbol's own slot, where replacing would destroy
  // the symbol being moved, and to position 7 with two slots in use.
  locals->MoveTo(replacement, 0);                                  // already there
  locals->MoveTo(b, 7);                                            // beyond count
  EXPECT_EQ(locals->At(2), b);
}

TEST_F(TableTest, BuiltinsAreLookedUpOnlyForTheGlobalScope) {
  // Static, so the lambda can use it without a capture. It outlives the test and is cleared in
  // case the test runs again in the same process.
  static std::vector<std::pair<std::string, int16_t>> asked;
  asked.clear();
  SymbolTable::SetBuiltinLookup([](SymbolTable& global, const char* name, int16_t kind) {
    asked.push_back({name, kind});
    // While set, new symbols keep the pointer to the given name, which suits a string literal. It
    // must be off again before returning, or later symbols would keep pointers to names that may
    // not last.
    Job().borrowNames = true;
    Symbol* made = kind == SK_PROCEDURE
                       ? static_cast<Symbol*>(ProcedureSymbol::Create(&global, "ABS", DT_DOUBLE))
                       : static_cast<Symbol*>(ConstantSymbol::Create(&global, "TRUE"));
    Job().borrowNames = false;
    return made;
  });
  SymbolTable* locals = EnterProcedure("P");
  // The search goes from P's locals to the global scope and then to the built-ins. The new symbol
  // belongs to the global scope and is found there next time.
  Symbol* abs = locals->Find("ABS", DT_VOID, SK_PROCEDURE);
  ASSERT_NE(abs, nullptr);
  EXPECT_EQ(abs->table, Job().globalScope);
  EXPECT_EQ(Job().globalScope->Find("ABS", DT_VOID, SK_PROCEDURE), abs);  // made once
  EXPECT_NE(Job().globalScope->Find("TRUE", DT_VOID, SK_CONSTANT), nullptr);
  EXPECT_EQ(Job().globalScope->Find("Y", DT_VOID, SK_VARIABLE), nullptr);    // not for variables
  EXPECT_EQ(Job().labelTable->Find("TRUE", DT_VOID, SK_CONSTANT), nullptr);  // nor labels
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, int16_t>>{{"ABS", SK_PROCEDURE},
                                                                 {"TRUE", SK_CONSTANT}}));
}

TEST_F(TableTest, DestroyingATableDestroysItsSymbolsAndTheirTables) {
  // Under the sanitizers a leak or double free here fails the test run.
  SymbolTable* table = SymbolTable::Create(nullptr, 4);
  RecordSymbol* type = RecordSymbol::CreateDefinition(table, "T");
  Symbol::CreateVariable(type->members, "M", DT_INTEGER);
  RecordSymbol::CreateDefinition(table, "ALIAS", type->members);  // shares, does not own
  // These symbols hold more than their names: work lists, a text, a table of members. Deleting the
  // table must release all of it.
  ProcedureSymbol* p = ProcedureSymbol::Create(table, "P", DT_VOID);
  ASSERT_TRUE(p->EnsureWorkLists());
  ConstantSymbol* text = ConstantSymbol::Create(table, "K");
  ASSERT_TRUE(text->SetText("hello"));
  CommonZone::Create(table, "Z");
  delete table;
}

// ---- labels ---------------------------------------------------------------

class LabelTest : public CodegenTest {
 protected:
  CodeEmitter emitter{2048};
  void Jump(const char* label) {
    // The reference comes before the jump because it may emit a NOP, and it has to know where the
    // jump will stand. It returns the address of a defined label; before the definition it returns
    // a link to the previous reference, with 0 ending the chain.
    uint16_t operand = Job().labelTable->ReferenceLabel(label, emitter);
    emitter.Emit(OP_JMP, operand, AM_IMMCODE);
  }
};

TEST_F(LabelTest, ForwardReferencesArePatchedWhenDefined) {
  // Takes address 0, so the first jump needs no NOP before it. Instructions are 6 bytes long: the
  // jumps lie at 6, 12 and 18, and the label at 24.
  emitter.Emit(OP_LDIMM, 0, AM_IMM);
  Jump("DONE");
  Jump("DONE");
  Jump("DONE");
  uint16_t target = emitter.CodeLength();
  // Follows the chain and writes 24 into the three waiting jumps. The next jump gets the address
  // at once and, standing at 24 itself, leads to itself.
  Job().labelTable->DefineLabel("DONE", emitter);
  Jump("DONE");  // backward now
  for (uint16_t at : {6, 12, 18, 24}) EXPECT_EQ(InstructionAt(emitter, at).operandA, target) << at;
  Symbol* label = Job().labelTable->Find("DONE", DT_VOID, SK_CONSTANT);
  EXPECT_EQ(label->state, LABEL_DEFINED);
  EXPECT_EQ(label->address, target);
  EXPECT_TRUE(source.reports.empty());
}

TEST_F(LabelTest, JumpAsTheFirstInstructionIsPatched) {
  // A jump at address 0 could not be told from the end of a chain. A NOP goes first, which puts
  // the jump at 6, END at 12 and the label at 18.
  Jump("L");
  emitter.Emit(OP_END, 0, AM_NONE);
  Job().labelTable->DefineLabel("L", emitter);
  EXPECT_EQ(InstructionAt(emitter, 0).opcode, OP_NOP);
  EXPECT_EQ(InstructionAt(emitter, 6).operandA, 18);
}

TEST_F(LabelTest, SecondDefinitionReports1019) {
  Job().labelTable->DefineLabel("AGAIN", emitter);
  // Moves the code on to address 6. Without it both definitions would have address 0, and the last
  // check could not show that the first is kept.
  emitter.Emit(OP_NOP, 0, AM_NONE);
  Job().labelTable->DefineLabel("AGAIN", emitter);
  EXPECT_EQ(source.reports, (std::vector<Diagnostic>{{1019, "AGAIN"}}));
  EXPECT_EQ(Job().labelTable->Find("AGAIN", DT_VOID, SK_CONSTANT)->address, 0);
}

// The job reports each undefined label once, where it was first referenced.
TEST_F(LabelTest, UndefinedLabelsKeepTheirFirstReference) {
  source.SetPosition(3, 10);
  Jump("MISSING");
  source.SetPosition(7, 2);
  Jump("MISSING");
  Jump("OTHER");
  // Defined but not referenced before, so its state is not LABEL_REFERENCED and the loop passes it
  // over.
  Job().labelTable->DefineLabel("FOUND", emitter);
  std::vector<std::string> undefined;
  for (Symbol* s = Job().labelTable->First(SK_CONSTANT); s; s = Job().labelTable->Next()) {
    if (s->state != LABEL_REFERENCED) continue;
    // Labels are stored as constants and the walk asks for SK_CONSTANT, so the cast fits.
    auto* label = static_cast<ConstantSymbol*>(s);
    undefined.push_back(std::string(label->name) + "@" + std::to_string(label->referenceLine) +
                        ":" + std::to_string(label->referenceColumn));
  }
  EXPECT_EQ(undefined, (std::vector<std::string>{"MISSING@3:10", "OTHER@7:2"}));
}

}  // namespace
