// DIM, REDIM, STATIC, SHARED, COMMON, DEFtype, OPTION BASE and ERASE.
#include "compiler/statements/declarations.h"

#include <cstring>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/statements/declare_item.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

// CompileCommon compares zoneCount with this before it creates a zone. The name is looked up
// first, so adding members to an existing zone still works once the limit is reached.
constexpr int MAX_ZONES = 20;

int16_t SymbolKindOf(const Declaration& d) {
  if (d.kind == DECL_ARRAY) return SK_ARRAY;
  if (d.kind == DECL_RECORD) return SK_RECORD;
  return SK_VARIABLE;
}

// The symbol the current declaration names in `table` itself (its COMMON
// members included), or null.
Symbol* FindHere(SymbolTable* table) {
  const Declaration& d = CurrentDeclaration();
  Symbol* hit = table->Find(d.name, d.dataType, SymbolKindOf(d));
  if (hit == nullptr) return nullptr;
  // A table without a parent accepts a hit whose own table differs, which is how a COMMON member
  // is caught. In a table with a parent such a hit comes from outside and is no conflict, so
  // STATIC in a procedure can reuse a module's name.
  if (table->parent == nullptr || hit->table == table) return hit;
  return nullptr;
}

// A procedure of the program (built-in names do not count) with this name.
bool IsProcedureName(const char* name) {
  Symbol* proc = Job().globalScope->Find(name, DT_VOID, SK_PROCEDURE);
  return proc != nullptr && proc->kind == SK_PROCEDURE && !proc->nameBorrowed;
}

void ReportDefined(StatementParser* parser) {
  StatementError(ERR_SYMBOL_DEFINED, CurrentDeclaration().displayName, parser);
}

// After an item: `,` continues the list, the end of the statement ends it.
bool NextItem(StatementParser* parser) {
  // The comma stays the current token; the next round reads on from it. Since this is the
  // condition of the do loops, a `continue` after a bad item also comes through here and the rest
  // of the list is still compiled.
  if (parser->token == ',') return true;
  if (endsStatement(parser->token)) return false;
  // An item that has already reported may have stopped anywhere in the line, so a missing comma is
  // not reported on top of it. Skipping the rest and the trailing check keeps the leftover tokens
  // from causing further errors.
  if (!Job().tokenSource->StatementErrorReported()) StatementError(ERR_EXPECTED, ",", parser);
  parser->skipTrailingCheck = 1;
  SkipToEndOfStatement(parser);
  return false;
}

// DIM of the array just declared: bounds, element size, dimension count,
// no class table, then the DIM instruction on the array cell.
void EmitDim(const ArraySymbol& array) {
  // Reads the bounds, size and dimension count of the current declaration, so it must run before
  // ClearDeclaration or the next DeclareItem.
  const Declaration& d = CurrentDeclaration();
  EmitArrayBounds();
  Job().codeEmitter->EmitNumber(OP_PUSHI, DT_INTEGER, d.size);
  Job().codeEmitter->EmitNumber(OP_PUSHI, DT_INTEGER, d.dimCount);
  // Elements of a class get its table address in their first word; pointer
  // elements start null.
  RecordSymbol* elementClass = array.isPointer ? nullptr : ClassOf(&array);
  // LoadVTable emits the load itself when it returns true. Otherwise an immediate 0 is loaded, so
  // that OP_DIM finds a defined value in either case.
  if (elementClass == nullptr || !LoadVTable(*elementClass)) {
    Job().codeEmitter->Emit(OP_LDIMM, 0u, AM_IMM);
  }
  Job().codeEmitter->EmitAccess(OP_DIM, array);
  // Comes after OP_DIM because the elements have to exist before they can be constructed.
  ConstructArray(const_cast<ArraySymbol&>(array));
}

// Shared by DIM and REDIM. Each item is parsed into the current declaration, matched against known
// symbols or entered as a new one, and gets code only if it is an array with bounds.
void CompileDimList(StatementParser* parser, bool redim) {
  bool shared = false;
  if (Job().tokenSource->PeekToken(false) == TK_SHARED) {
    NextStatementToken(parser);
    shared = true;
  }
  do {
    Job().tokenSource->ClearStatementError();
    if (!DeclareItem(parser, true, false)) continue;
    const Declaration& d = CurrentDeclaration();
    if (IsProcedureName(d.name)) {
      ReportDefined(parser);
      continue;
    }
    // Inside a procedure this also finds the module's SHARED names: REDIM
    // replaces the module's array, DIM of such a name is a second definition.
    Symbol* symbol = Job().currentScope->Find(d.name, d.dataType, SymbolKindOf(d));
    if (symbol != nullptr) {
      auto* array = symbol->kind == SK_ARRAY ? static_cast<ArraySymbol*>(symbol) : nullptr;
      // An array entered without bounds has 0 dimensions and takes its count from the first item
      // that gives some, even with plain DIM. For example, `DIM a()` followed by `DIM a(10)` sets
      // the count to 1 and emits the DIM; one more `DIM a(10)` is then reported as already
      // defined.
      if (array != nullptr && array->dimensions == 0) {
        array->dimensions = d.dimCount;
      } else if (array == nullptr || !redim) {
        ReportDefined(parser);
        // In a do loop `continue` goes to the NextItem test, so the items after the duplicate are
        // still declared.
        continue;
      } else if (d.dimCount != 0 && d.dimCount != array->dimensions) {
        // REDIM can change the bounds but not the number of dimensions: an array known with 1
        // dimension is refused with 2. A count of 0 passes this test and emits nothing below.
        StatementError(ERR_WRONG_DIMENSIONS, d.displayName, parser);
        continue;
      }
    } else {
      symbol = EnterDeclaration(Job().currentScope, false);
      if (symbol == nullptr) return;
      ConstructVariable(*symbol);
    }
    if (shared) symbol->visibility |= VISIBLE_EVERYWHERE;
    // Scalars, records and arrays without bounds are complete once entered; there is nothing to
    // dimension at run time.
    if (symbol->kind != SK_ARRAY || d.dimCount == 0 || !d.hasParentheses) continue;
    if (redim) {
      // The elements are destructed while the array still exists; after OP_ERASE there would be
      // nothing left to run destructors on. The new DIM follows both.
      DestructArray(*symbol);
      Job().codeEmitter->EmitAccess(OP_ERASE, *symbol);
    }
    EmitDim(*static_cast<ArraySymbol*>(symbol));
  } while (NextItem(parser));
  ClearDeclaration();
}

// STATIC and SHARED items: no bounds; every item can report.
template <typename EnterItem>
void CompileItemList(StatementParser* parser, EnterItem enter) {
  do {
    Job().tokenSource->ClearStatementError();
    // `enter` runs for a successfully parsed item. A `return` inside the callback ends that item,
    // not the list.
    if (DeclareItem(parser, false, false)) enter();
  } while (NextItem(parser));
  ClearDeclaration();
}

// DEFtype: the type each keyword stands for.
int16_t DefTypeOf(uint16_t keyword) {
  switch (keyword) {
    case TK_DEFINT:
      return DT_INTEGER;
    case TK_DEFLNG:
      return DT_LONG;
    case TK_DEFSTR:
      return DT_STRING;
    default:
      // DEFSNG lands here too, which is why CompileDefType warns about it.
      return DT_DOUBLE;
  }
}

// The first letter of a name token, upper case; 0 when the token is no name.
char FirstLetter(uint16_t token) {
  if (token != TK_NAME) return 0;
  // The scanner delivers a whole name, of which the first character alone counts: `index` gives
  // 'I'.
  char letter = Job().tokenSource->TokenText()[0];
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

}  // namespace

// Creates the symbol for the current declaration in `table` without checking for duplicates, so
// callers look the name up first. Null means that creation failed, and the caller must not use the
// symbol.
Symbol* EnterDeclaration(SymbolTable* table, bool isStatic) {
  const Declaration& d = CurrentDeclaration();
  Symbol* symbol = nullptr;
  if (d.kind == DECL_ARRAY) {
    ArraySymbol* array = ArraySymbol::Create(table, d.name, d.dataType, isStatic);
    if (array == nullptr) return nullptr;
    array->dimensions = d.dimCount;
    array->elementSize = d.size;
    array->isPointer = d.isPointer;  // elements hold pointers to records or objects
    if (d.typeDef != nullptr) array->SetTypeDef(d.typeDef);
    symbol = array;
  } else if (d.kind == DECL_RECORD || d.isPointer) {
    // Arrays were handled above, so a pointer here is a single one. It becomes a RecordSymbol even
    // when the declaration's kind is not DECL_RECORD.
    RecordSymbol* record =
        RecordSymbol::CreateVariable(table, d.name, d.typeDef, d.isPointer ? 4 : 0, isStatic);
    if (record == nullptr) return nullptr;
    record->isPointer = d.isPointer;
    symbol = record;
  } else {
    symbol = Symbol::CreateVariable(table, d.name, d.dataType, d.size, isStatic);
    if (symbol == nullptr) return nullptr;
  }
  symbol->typeFixed = d.asGiven || d.typeDef != nullptr;
  return symbol;
}

void CompileDim(StatementParser* parser) { CompileDimList(parser, false); }
void CompileRedim(StatementParser* parser) { CompileDimList(parser, true); }

void CompileStatic(StatementParser* parser) {
  CompileItemList(parser, [parser] {
    const Declaration& d = CurrentDeclaration();
    // `STATIC a()` is accepted, as its dimension count is 0; `STATIC a(10)` is a syntax error.
    if (d.kind == DECL_ARRAY && d.dimCount != 0) {
      StatementError(ERR_SYNTAX, nullptr, parser);
      return;
    }
    if (FindHere(Job().currentScope) != nullptr) {
      ReportDefined(parser);
      return;
    }
    Symbol* symbol = EnterDeclaration(Job().currentScope, true);
    if (symbol != nullptr) ConstructStaticVariable(*symbol);
  });
}

void CompileShared(StatementParser* parser) {
  CompileItemList(parser, [parser] {
    const Declaration& d = CurrentDeclaration();
    Symbol* global = Job().globalScope->Find(d.name, d.dataType, SymbolKindOf(d));
    if (global == nullptr) {
      if (FindHere(Job().currentScope) != nullptr) {
        ReportDefined(parser);
        return;
      }
      // SHARED may name something the module has not declared yet, so it is entered in the global
      // scope here. An array entered without bounds gets its dimensions from a later DIM, through
      // the zero-dimension case in CompileDimList.
      global = EnterDeclaration(Job().globalScope, false);
      if (global == nullptr) return;
    }
    // DIM SHARED and COMMON SHARED set VISIBLE_EVERYWHERE instead.
    global->visibility |= VISIBLE_HERE;
  });
}

void CompileCommon(StatementParser* parser) {
  bool shared = false;
  if (Job().tokenSource->PeekToken(false) == TK_SHARED) {
    NextStatementToken(parser);
    shared = true;
  }
  // COMMON statements without a name all use this one, so their items collect in the same zone.
  char zoneName[48] = "NoName";
  if (Job().tokenSource->PeekToken(false) == TK_DIV) {
    NextStatementToken(parser);
    NextStatementToken(parser);
    bool named = parser->token == TK_NAME && Job().tokenSource->TokenType() == TT_VOID;
    if (named) {
      // At most 47 characters are copied and the last byte stays zero from the initializer, so the
      // text is terminated. Names that differ only after the 47th character mean the same zone.
      std::strncpy(zoneName, Job().tokenSource->TokenText(), sizeof zoneName - 1);
      NextStatementToken(parser);
    }
    if (!named || parser->token != TK_DIV) {
      StatementError(ERR_BAD_COMMON_NAME, nullptr, parser);
      SkipToEndOfStatement(parser);
      return;
    }
  }
  auto* zone = static_cast<CommonZone*>(Job().globalScope->Find(zoneName, DT_VOID, SK_COMMON));
  if (zone == nullptr) {
    if (Job().globalScope->zoneCount >= MAX_ZONES) {
      StatementError(ERR_TOO_MANY_ZONES, nullptr, parser);
      SkipToEndOfStatement(parser);
      return;
    }
    zone = CommonZone::Create(Job().globalScope, zoneName);
    if (zone == nullptr) return;
  }
  CompileItemList(parser, [parser, zone, shared] {
    const Declaration& d = CurrentDeclaration();
    // Searches the global scope, not just this zone, so a name already used by a module variable
    // or by another zone's member is refused too.
    if (FindHere(Job().globalScope) != nullptr) {
      ReportDefined(parser);
      return;
    }
    bool pointers = d.isPointer || (d.typeDef != nullptr && d.typeDef->isPointer);
    if (pointers) {
      StatementError(ERR_POINTER_IN_COMMON, d.displayName, parser);
      return;
    }
    RecordSymbol* objectClass =
        d.kind == DECL_RECORD && d.typeDef != nullptr && d.typeDef->isClass ? d.typeDef : nullptr;
    // Slot 1 holds the destructor and slot 0 the constructor. A class with a constructor alone is
    // therefore allowed in COMMON.
    if (objectClass != nullptr && MethodBySlot(1, objectClass) != nullptr) {
      StatementError(ERR_DESTRUCTOR_IN_COMMON, d.displayName, parser);
      return;
    }
    Symbol* member = EnterDeclaration(zone->members, false);
    if (member == nullptr) return;
    if (shared) member->visibility |= VISIBLE_EVERYWHERE;
    ConstructVariable(*member);
  });
}

void CompileDefType(StatementParser* parser) {
  // Must be read before the loop, which moves parser->token off the keyword.
  int16_t type = DefTypeOf(parser->token);
  if (parser->token == TK_DEFSNG) {
    Job().tokenSource->SetErrorText("");
    Job().tokenSource->ReportError(WARN_SINGLE_AS_DOUBLE);
  }
  do {
    NextStatementToken(parser);
    char first = FirstLetter(parser->token);
    if (first == 0) {
      StatementError(ERR_NAME_EXPECTED, nullptr, parser);
      return;
    }
    char last = first;
    NextStatementToken(parser);
    if (parser->token == TK_MINUS) {
      NextStatementToken(parser);
      last = FirstLetter(parser->token);
      if (last == 0) {
        StatementError(ERR_NAME_EXPECTED, nullptr, parser);
        return;
      }
      NextStatementToken(parser);
    }
    if (last < first) {
      StatementError(ERR_SYNTAX, nullptr, parser);
      return;
    }
    SymbolTable::SetDefType(type, first, last);
  } while (NextItem(parser));
}

void CompileOption(StatementParser* parser) {
  NextStatementToken(parser);
  if (parser->token != TK_BASE) {
    StatementError(ERR_EXPECTED, "BASE", parser);
    return;
  }
  NextStatementToken(parser);
  double value = Job().tokenSource->TokenValue();
  if (parser->token != TK_NUMBER || (value != 0.0 && value != 1.0)) {
    StatementError(ERR_EXPECTED, "0/1", parser);
    return;
  }
  // Set while compiling, with no code emitted, so the statement's place in the source matters and
  // not whether it is ever executed.
  Memory().optionBase = int16_t(value);
  NextStatementToken(parser);
}

namespace {

// The symbol an ERASE or ALLOCATE item names (the last member of a member
// chain), or null when the item is no variable or element.
const Symbol* TargetSymbol(ExprNode* root) {
  if (root->NodeKind() != NK_ELEMENT && root->NodeKind() != NK_VARIABLE) return nullptr;
  // For `a.b.c` this is the symbol of `c`, so the pointer tests of ERASE and ALLOCATE apply to the
  // member actually named and not to `a`.
  return static_cast<VariableNode*>(root)->LastMember()->symbol;
}

void EraseTarget(StatementParser* parser, ExprNode* root) {
  const Symbol* target = TargetSymbol(root);
  auto* element = root->NodeKind() == NK_ELEMENT ? static_cast<VariableNode*>(root) : nullptr;
  // True for `ERASE a` and `ERASE a()`. With a subscript, as in `ERASE p(3)`, or a member after
  // it, the item has to be a pointer and is disposed of below.
  bool wholeArray = element != nullptr && element->member == nullptr &&
                    (element->args == nullptr || element->args->count == 0);
  if (wholeArray) {
    DestructArray(*root->symbol);
    Job().codeEmitter->EmitAccess(OP_ERASE, *root->symbol);
  } else if (target != nullptr && target->isPointer) {
    RecordSymbol* objectClass = ClassOf(target);
    if (objectClass != nullptr && MethodBySlot(1, objectClass) != nullptr) {
      // The destructor needs the object intact, so it is called before OP_DISPOSE. A target
      // without one goes straight to the dispose.
      GenerateAs(root, OP_DESTRUCTPTR);
    }
    GenerateAs(root, OP_DISPOSE);
  } else {
    StatementError(ERR_EXPECTED, "POINTER", parser);
  }
}

}  // namespace

void CompileErase(StatementParser* parser) { CompileTargetList(parser, &NextItem, &EraseTarget); }

}  // namespace mirel

namespace mirel {
namespace {

void AllocateTarget(StatementParser* parser, ExprNode* root) {
  const Symbol* target = TargetSymbol(root);
  if (target == nullptr || !target->isPointer || target->typeDef == nullptr) {
    StatementError(ERR_EXPECTED, "POINTER", parser);
    return;
  }
  const Symbol* objectType = target->typeDef;
  if (parser->token == TK_AS) {
    NextStatementToken(parser);
    if (parser->token != TK_NAME) {
      StatementError(ERR_EXPECTED, "CLASS", parser);
      return;
    }
    Symbol* named = Job().typeTable->FindAny(Job().tokenSource->TokenText());
    // The lookup can return other kinds of symbol, so the kind is checked before the cast to
    // RecordSymbol.
    auto* definition = named != nullptr && named->kind == SK_RECORD && named->IsDefinition()
                           ? static_cast<RecordSymbol*>(named)
                           : nullptr;
    if (definition == nullptr || !definition->isClass) {
      StatementError(ERR_NOT_A_CLASS, Job().tokenSource->TokenText(), parser);
      return;
    }
    // The walk starts at the named class itself, so naming the pointer's own class is accepted.
    // For a pointer to A and `AS C`, where C derives from B and B from A, it passes C and B and
    // stops at A; reaching null means the class is unrelated.
    const RecordSymbol* base = definition;
    while (base != nullptr && base != objectType) base = base->Base();
    if (base == nullptr) {
      StatementError(ERR_NOT_DERIVED, definition->name, parser);
      return;
    }
    // From here on size, class table and constructor come from the named class, so a derived
    // object gets room for its own members.
    objectType = definition;
    NextStatementToken(parser);
  }
  // The size goes on the stack first, where the OP_NEW generated for the target expects it.
  Job().codeEmitter->Emit(uint8_t(OP_PUSH + DT_INTEGER), objectType->size, 0, AM_IMM);
  GenerateAs(root, OP_NEW);
  // The new record is the object register's: its table word, then its constructor.
  auto* newClass = const_cast<RecordSymbol*>(static_cast<const RecordSymbol*>(objectType));
  // A plain record has no class table and no constructor, so for it the allocation ends with
  // OP_NEW. For a class the table word is stored before the constructor runs.
  if (newClass->isClass && LoadVTable(*newClass)) {
    Job().codeEmitter->Emit(uint8_t(OP_ST + DT_INTEGER), 0u, AM_OBJECT);
    if (MethodBySlot(0, newClass) != nullptr) GenerateAs(root, OP_CONSTRUCTPTR);
  }
}

}  // namespace

void CompileAllocate(StatementParser* parser) {
  CompileTargetList(parser, &NextItem, &AllocateTarget);
}

}  // namespace mirel
