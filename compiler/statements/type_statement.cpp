// TYPE name ... END TYPE: a record definition with packed members; CLASS
// name [access base] [options] ... END CLASS: a record with access levels,
// methods and virtual slots.
#include <cstdio>
#include <cstring>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/class_lookup.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/call_options.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/declare_item.h"
#include "compiler/statements/procedure_statements.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

// The largest record a TYPE may describe.
constexpr uint32_t MAX_RECORD_SIZE = 0xFFDB;
// A class object of this size or more is refused.
constexpr uint32_t MAX_CLASS_SIZE = 65500;

bool EndsLine(uint16_t token) { return token == TK_END_OF_LINE || token == TK_COLON; }

void SkipLine(StatementParser* parser) {
  // The source test is needed because a last line may lack an end-of-line token.
  while (!EndsLine(parser->token) && !Job().tokenSource->AtEndOfSource())
    NextStatementToken(parser);
}

// What one TYPE or CLASS declaration collects while its lines are read.
struct RecordDeclaration {
  // Stays null when the name is missing or already taken; the lines up to the terminator are then
  // read but define nothing.
  RecordSymbol* definition = nullptr;
  bool isClass = false;
  int16_t access = ACCESS_PUBLIC;  // default access of the following members
  // Slots 0 and 1 belong to the constructor and destructor, so virtual methods start at 2.
  int16_t nextSlot = 2;
  int16_t convention = CK_BASIC;
  int16_t library = 0;
  bool constructorSeen = false;
  bool destructorSeen = false;
  // Held in 32 bits so that a sum beyond the 16-bit limits is seen and does not wrap. In a derived
  // class it leaves out the base's bytes until FinishClass adds them.
  uint32_t total = 0;  // the running size
};

bool IsAccessKeyword(uint16_t token) {
  return token == TK_PRIVATE || token == TK_PUBLIC || token == TK_PROTECTED;
}

// A member or method of this name in the class or its bases.
bool NameTaken(const RecordSymbol* definition, const char* name) {
  // The depth limit ends the walk even if the base classes should form a ring.
  for (int depth = 0; definition != nullptr && depth < 256; ++depth) {
    if (definition->members != nullptr && definition->members->FindAny(name) != nullptr)
      return true;
    definition = definition->baseClass;
  }
  return false;
}

// A data member; parser->token is its first token, pushed back for DeclareItem.
void CompileDataMember(StatementParser* parser, RecordDeclaration& r, int16_t access) {
  RecordSymbol& definition = *r.definition;
  Job().tokenSource->PushToken(parser->token);
  if (!DeclareItem(parser, false, false)) return;
  const Declaration& d = CurrentDeclaration();
  if (d.kind == DECL_ARRAY || d.dataType == DT_STRING) {
    StatementError(ERR_NO_STRINGS_OR_ARRAYS, d.displayName, parser);
    return;
  }
  if (!d.asGiven) {
    StatementError(ERR_ONLY_AS_IN_TYPE, nullptr, parser);
    return;
  }
  if (NameTaken(&definition, d.name)) {
    StatementError(ERR_SYMBOL_DEFINED, d.displayName, parser);
    return;
  }
  // A record cannot contain itself by value, as its size would have no end; a pointer to it has a
  // fixed size and is allowed.
  if (d.typeDef == &definition && !d.isPointer) {
    StatementError(ERR_RECORD_NAME, nullptr, parser);
    return;
  }
  // The size is added even on failure, so the error comes once. With the limit at 65499, a total
  // of 65490 and a member of 20 bytes give 65510 and a message; the next member fails too, but the
  // total is already past the limit and it stays silent.
  if (r.total + d.size > MAX_RECORD_SIZE) {
    if (r.total <= MAX_RECORD_SIZE) StatementError(ERR_RECORD_TOO_BIG, definition.name, parser);
    r.total += d.size;
    return;
  }
  int16_t before = definition.members->dataSize;
  Symbol* member = EnterDeclaration(definition.members, false);
  if (member == nullptr) return;
  member->container = &definition;
  member->access = access;
  if (Job().options.layoutOption == 1) {
    // With this layout the next member starts right behind this one, whatever EnterDeclaration
    // added. The sum is made unsigned and kept in a signed field: 32766 + 4 = 32770 is stored as
    // -32766, and a cast back to uint16_t gives 32770 again.
    definition.members->dataSize = int16_t(uint16_t(before) + d.size);
  }
  r.total += d.size;
  // The flag passes upwards: a record holding a record that contains a pointer is marked too,
  // since the inner one was marked when its own members were entered.
  if (d.isPointer || (d.typeDef != nullptr && d.typeDef->isPointer)) definition.isPointer = 1;
}

// A method header inside the class: its slot from VIRTUAL, the base's method
// it overrides, or the default of virtual methods.
void CompileMethodHeader(StatementParser* parser, RecordDeclaration& r, int16_t access,
                         bool virtualGiven) {
  uint16_t keyword = parser->token;
  ProcedureSymbol* method = ParseProcedureHeader(keyword, true, parser);
  if (method == nullptr) return;
  method->access = access;
  // The class's convention and library are only defaults: a method with a convention other than
  // CK_BASIC, or a library of its own, keeps it.
  if (method->callConv == CK_BASIC && r.convention != CK_BASIC) method->callConv = r.convention;
  if (method->library == 0) method->library = r.library;
  bool constructor = std::strcmp(method->name, "CONSTRUCTOR") == 0;
  bool destructor = std::strcmp(method->name, "DESTRUCTOR") == 0;
  if ((constructor || destructor) && keyword != TK_SUB) {
    StatementError(ERR_EXPECTED, "SUB", parser);
    return;
  }
  // -1 means the method has no slot and is not virtual.
  int16_t slot = -1;
  if (constructor) {
    slot = 0;
    r.constructorSeen = true;
  } else if (destructor) {
    slot = 1;
    r.destructorSeen = true;
    // The count includes the hidden THIS, so 1 is a destructor without parameters and 2 already
    // has one too many.
    if (method->paramCount > 1) StatementError(ERR_DESTRUCTOR_PARAMETERS, nullptr, parser);
  } else {
    bool accessor = std::strcmp(method->name, "GET") == 0 || std::strcmp(method->name, "SET") == 0;
    if (virtualGiven || accessor) slot = r.nextSlot++;
    RecordSymbol* base = r.definition->baseClass;
    ProcedureSymbol* inherited = base != nullptr ? FindMethod(method->name, false, base) : nullptr;
    // An override takes the slot of the method it replaces: if the base's method has slot 3, this
    // one gets 3 as well, whether or not VIRTUAL was written. Slots below 2 are no match, because
    // they mean not virtual, constructor or destructor.
    if (inherited != nullptr && inherited->slot >= 2) {
      slot = inherited->slot;
    } else if (base == nullptr && Job().options.virtualDefault && slot < 0) {
      slot = r.nextSlot++;
    }
  }
  method->slot = slot;
  // Tested last, since both halves may come from elsewhere: the convention from the class header
  // and the slot from the base.
  if (slot >= 2 && method->callConv == CK_PASCAL) {
    StatementError(ERR_PASCAL_VIRTUAL, method->name, parser);
  }
}

// One member line; parser->token is its first token.
void CompileMember(StatementParser* parser, RecordDeclaration& r) {
  RecordSymbol& definition = *r.definition;
  int16_t access = r.access;
  if (IsAccessKeyword(parser->token)) {
    if (!r.isClass) {
      StatementError(ERR_NOT_A_CLASS, definition.name, parser);
      return;
    }
    access = int16_t(parser->token);
    NextStatementToken(parser);
    // An access keyword alone on its line changes the default for the members that follow; in
    // front of a member it holds for that member alone and r.access stays as it was.
    if (EndsLine(parser->token)) {
      r.access = access;
      return;
    }
  }
  bool virtualGiven = false;
  if (parser->token == TK_VIRTUAL) {
    if (!r.isClass) {
      StatementErrorAt(ERR_BAD_SYMBOL, parser->token, parser);
      return;
    }
    virtualGiven = true;
    NextStatementToken(parser);
  }
  if (parser->token == TK_SUB || parser->token == TK_FUNCTION) {
    if (!r.isClass) {
      StatementError(ERR_NOT_A_CLASS, definition.name, parser);
      return;
    }
    CompileMethodHeader(parser, r, access, virtualGiven);
    return;
  }
  if (virtualGiven) {
    StatementError(ERR_BAD_SYMBOL, "VIRTUAL", parser);
    return;
  }
  CompileDataMember(parser, r, access);
}

// The options of a CLASS header: LIB "module", CDECL, PASCAL, EXTERN.
void ReadClassOptions(StatementParser* parser, RecordDeclaration& r) {
  // Starting from the present convention keeps it when the header names none.
  CallOptions options{r.convention};
  ReadCallOptions(parser, options, false);
  r.convention = options.convention;
  if (options.library != 0) r.library = options.library;
}

// The CLASS header after the name: the base and the options.
void ReadClassHeader(StatementParser* parser, RecordDeclaration& r) {
  RecordSymbol* definition = r.definition;
  definition->isClass = 1;
  definition->access = ACCESS_PUBLIC;
  r.access = ACCESS_PRIVATE;
  if (IsAccessKeyword(parser->token)) {
    int16_t baseAccess = int16_t(parser->token);
    NextStatementToken(parser);
    if (parser->token != TK_NAME) {
      StatementError(ERR_NAME_EXPECTED, nullptr, parser);
      return;
    }
    Symbol* named = Job().typeTable->FindAny(Job().tokenSource->TokenText());
    // The class being defined is already in the type table, so its own name would be found here
    // and has to be refused explicitly.
    if (named == nullptr || named->kind != SK_RECORD || !named->IsDefinition() ||
        named == definition) {
      StatementError(ERR_UNKNOWN_BASE_CLASS, Job().tokenSource->TokenText(), parser);
      return;
    }
    auto* base = static_cast<RecordSymbol*>(named);
    definition->baseClass = base;
    definition->access = baseAccess;
    // The class's own members are placed behind the base's data. Virtual numbering goes on
    // likewise: base->slot is the first number the base left free, so a base using slots 2 and 3
    // holds 4 and the first new virtual method here gets 4.
    definition->members->dataSize = int16_t(base->size);
    r.nextSlot = base->slot > 2 ? base->slot : int16_t(2);
    NextStatementToken(parser);
  }
  // Only a class without a base gets the $VTAB member; a derived one has it within the base's
  // part. The total starts at 2 for its two bytes.
  if (definition->baseClass == nullptr) {
    Symbol* vtab = Symbol::CreateVariable(definition->members, "$VTAB", DT_INTEGER);
    if (vtab != nullptr) {
      vtab->container = definition;
      vtab->typeFixed = 1;
    }
    r.total = 2;
  }
  ReadClassOptions(parser, r);
}

// END CLASS: the slot count, the compiler-made methods, the size.
void FinishClass(RecordDeclaration& r, StatementParser* parser) {
  RecordSymbol& definition = *r.definition;
  definition.slot = r.nextSlot;
  // A member that crossed the limit has reported it already.
  bool reported = r.total > MAX_RECORD_SIZE;
  // A base of 10 bytes and 6 bytes of own members give an object of 16.
  if (definition.baseClass != nullptr) r.total += definition.baseClass->size;
  if (!reported && r.total >= MAX_CLASS_SIZE) {
    StatementError(ERR_RECORD_TOO_BIG, definition.name, parser);
  }
  definition.size = uint16_t(r.total);
  // Every method's THIS takes the object's size.
  SymbolTable* members = definition.members;
  // Members are numbered from 1, and the cast passes over data members. This has to wait until END
  // CLASS because the size is not known while the method headers are read.
  for (uint16_t i = 1; i <= members->count; ++i) {
    auto* method = dynamic_cast<ProcedureSymbol*>(members->At(i));
    Symbol* self = method != nullptr ? method->Param(1) : nullptr;
    if (self != nullptr) self->size = definition.size;
  }
  if (!r.constructorSeen) MakeDefaultMethod(definition, 0);
  if (!r.destructorSeen) MakeDefaultMethod(definition, 1);
}

// Reads the whole declaration in one call, header to terminator, with its own loop in place of
// CompileBlock. Even a refused header runs through that loop, so the member lines are not taken
// for statements of the surrounding program.
void CompileRecord(StatementParser* parser, bool isClass) {
  NextStatementToken(parser);
  RecordDeclaration r;
  r.isClass = isClass;
  char name[48] = "";
  bool named = parser->token == TK_NAME;
  // Copied because the token text changes with the next token read; a name longer than 47
  // characters is cut.
  if (named) std::snprintf(name, sizeof name, "%s", Job().tokenSource->TokenText());
  // Without a name the block is still read to its end; its lines are skipped.
  if (!named) {
    StatementError(ERR_NAME_EXPECTED, nullptr, parser);
  } else if (Job().typeTable->FindAny(name) != nullptr) {
    StatementError(ERR_SYMBOL_DEFINED, name, parser);
  } else {
    r.definition = RecordSymbol::CreateDefinition(Job().typeTable, name);
    if (r.definition == nullptr) return;
  }
  if (named) NextStatementToken(parser);
  RecordSymbol* previousClass = CurrentClass();
  if (isClass && r.definition != nullptr) {
    ReadClassHeader(parser, r);
    SetCurrentClass(r.definition);
    SetDeclaringClass(r.definition);
  }
  if (named && !EndsLine(parser->token) && !Job().tokenSource->StatementErrorReported()) {
    if (isClass) {
      StatementError(ERR_EXPECTED, TokenName(TK_END_OF_LINE), parser);
    } else {
      ReportLeftOverToken(parser->token);
    }
  }
  SkipLine(parser);

  uint16_t terminator = isClass ? uint16_t(TK_END_CLASS) : uint16_t(TK_END_TYPE);
  // Must be taken before the loop reads on, while the first token of the statement is still that
  // of the TYPE or CLASS line.
  BlockOpening opening = CurrentOpening();
  for (;;) {
    if (Job().abortFlag) break;
    // Each member line gets a fresh error state, so a mistake in one does not silence the messages
    // of the next.
    parser->statementError = 0;
    Job().tokenSource->ClearStatementError();
    NextStatementToken(parser);
    if (Job().tokenSource->AtEndOfSource()) {
      Job().tokenSource->SetErrorText(isClass ? "END CLASS" : "END TYPE");
      NoteBlockOpening(opening);
      Job().tokenSource->ReportError(ERR_BLOCK_NESTING);
      parser->token = TK_END_OF_LINE;
      break;
    }
    if (EndsLine(parser->token)) continue;
    if (parser->token == terminator) {
      // Moves past the terminator, so that the statement step checks what follows it on the line.
      NextStatementToken(parser);
      break;
    }
    if (r.definition != nullptr) {
      CompileMember(parser, r);
    } else {
      // The colon makes both the left-over check and SkipLine do nothing, so each turn drops a
      // single token and the terminator is looked for at every one.
      parser->token = TK_COLON;  // a second definition: its members are skipped
    }
    if (!EndsLine(parser->token) && !Job().tokenSource->StatementErrorReported()) {
      ReportLeftOverToken(parser->token);
    }
    SkipLine(parser);
  }
  ClearDeclaration();
  SetDeclaringClass(nullptr);
  if (r.definition != nullptr) {
    if (isClass) {
      // The class is still the current one while it is finished; the previous class is restored
      // only afterwards.
      FinishClass(r, parser);
    } else {
      // Taken from the member table and not from r.total, which adds up bare member sizes and
      // knows nothing of gaps between them.
      r.definition->size = uint16_t(r.definition->members->dataSize);
    }
  }
  SetCurrentClass(previousClass);
}

}  // namespace

void CompileType(StatementParser* parser) { CompileRecord(parser, false); }
void CompileClass(StatementParser* parser) { CompileRecord(parser, true); }

}  // namespace mirel
