// SUB, FUNCTION and DEF FN definitions and DECLARE: one header parser for
// declarations and definitions; bodies are compiled inline, jumped over by
// the surrounding code.
//
// Calling conventions of BASIC procedures: without BYVAL every parameter is
// a far address pushed last parameter first (parameter i at offset 4 * i).
// A procedure with a BYVAL parameter, and every DEF FN, takes the PASCAL
// order instead: the arguments are pushed first to last, so the last one
// lies lowest; a by-value parameter occupies its value's stack space and is
// read in the caller's frame above the frame record (mode 25, offset 10 +
// its place), a by-reference one its 4-byte address (mode 23). RET removes
// exactly the bytes the call pushed (ParamBytes).
#include "compiler/statements/procedure_statements.h"

#include <cstdio>
#include <cstring>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "common/image.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/class_lookup.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/call_options.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/declare_item.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

// ReadParameter refuses any position above this. THIS takes position 1 of a method, so a method
// header can list 58 parameters of its own.
constexpr int MAX_PARAMETERS = 59;

// Only capitals match. An empty name already fails on name[0], so name[1] is not read beyond the
// terminator.
bool StartsWithFn(const char* name) { return name[0] == 'F' && name[1] == 'N'; }

// The program's own procedure of this name. A built-in procedure or host
// command of that name gives way to the program's, unless it was called
// already (its calls wait in its chain).
ProcedureSymbol* KnownProcedure(const char* name) {
  Symbol* found = Job().globalScope->Find(name, DT_VOID, SK_PROCEDURE);
  if (found == nullptr || found->kind != SK_PROCEDURE) return nullptr;
  if (!found->nameBorrowed) return static_cast<ProcedureSymbol*>(found);
  // Null comes back whether or not the borrowed symbol is deleted, so ParseProcedureHeader goes on
  // to create the program's own symbol. A non-zero address means calls already wait on the
  // borrowed one, and it has to stay.
  if (found->address == 0) delete found;
  return nullptr;
}

// Whether two parameters agree in kind, type, AS, by-value flag and
// dimensions.
bool SameParameter(const Symbol& a, const Symbol& b) {
  // Names are not compared, so a DECLARE and its definition may call the same parameter
  // differently.
  if (a.kind != b.kind || a.dataType != b.dataType || a.typeFixed != b.typeFixed ||
      a.byVal != b.byVal) {
    return false;
  }
  // The kinds are equal by now, so testing one side is enough for both casts.
  if (a.kind == SK_ARRAY) {
    return static_cast<const ArraySymbol&>(a).dimensions ==
           static_cast<const ArraySymbol&>(b).dimensions;
  }
  return a.typeDef == b.typeDef;
}

// Lays the parameters out for the procedure's convention (see the top).
void AssignParameterOffsets(ProcedureSymbol& proc) {
  // Must run after the whole parameter list is read, because a BYVAL, an OPTIONAL or a
  // fixed-string result can still switch callConv from CK_BASIC to CK_PASCAL. For CK_BASIC,
  // parameters 1, 2 and 3 get offsets 0, 4 and 8.
  if (proc.callConv == CK_BASIC || proc.library != 0) {
    for (uint16_t i = 1; i <= proc.paramCount; ++i) {
      Symbol* parameter = proc.Param(i);
      if (parameter == nullptr) continue;
      parameter->mode = STORAGE_BYREF;
      parameter->address = uint16_t(proc.callConv == CK_BASIC ? 4 * (i - 1) : 0);
    }
    // CK_BASIC is finished here. The other conventions go on to the loop below, which sets mode
    // and address from each parameter's size.
    if (proc.callConv == CK_BASIC) return;
  }
  uint16_t offset = 0;
  // Walks from the last parameter, which lies lowest, to the first. With parameter 1 by value and
  // parameter 2 by reference, 2 gets offset 0, the running offset becomes 4, and 1 gets 10 + 4 =
  // 14. By-reference offsets leave out the frame record. With no parameters the loop does not run.
  for (uint16_t i = uint16_t(proc.paramCount); i >= 1; --i) {
    Symbol* parameter = proc.Param(i);
    if (parameter == nullptr) continue;
    if (parameter->byVal) {
      parameter->mode = STORAGE_FRAME;
      parameter->address = uint16_t(FRAME_RECORD_SIZE + offset);
      offset = uint16_t(offset + StackSpace(int16_t(parameter->size)));
    } else {
      parameter->mode = STORAGE_BYREF;
      parameter->address = offset;
      offset = uint16_t(offset + 4);
    }
  }
}

// What the two header parsers pass to ReadParameter for each parameter. When known is set it is
// the same symbol as proc, so knownCount keeps the count as it stood before this header. For a
// method that count includes THIS.
struct HeaderState {
  uint16_t keyword;
  bool declareOnly;
  bool asDeclaration;  // OPTIONAL and AS ANY allowed
  ProcedureSymbol* proc;
  ProcedureSymbol* known;  // an earlier declaration being matched, or null
  uint16_t knownCount;     // its parameter count
};

// One parameter; parser->token is its first token. False ends the list.
bool ReadParameter(StatementParser* parser, HeaderState& h, uint16_t position, bool& optionalSeen) {
  // Reads the optional OPTIONAL and BYVAL, lets DeclareItem parse the name and type, enters the
  // result into the procedure's locals and, if there was an earlier declaration, compares it with
  // the parameter at the same position. Offsets are not set here, and the convention may change on
  // the way.
  ProcedureSymbol& proc = *h.proc;
  if (parser->token == TK_OPTIONAL) {
    NextStatementToken(parser);
    // A definition without an earlier DECLARE has asDeclaration false and may not introduce
    // OPTIONAL. One that follows a DECLARE may repeat it, and so may method headers.
    if (!h.asDeclaration) {
      SetErrorTextToToken(parser->token);
      if (parser->token == TK_NAME) Job().tokenSource->SetErrorText(Job().tokenSource->TokenText());
      Job().tokenSource->ReportError(ERR_PARAMETER_LIST);
      parser->statementError = 1;
      return false;
    }
    // Stays set for the rest of the list, so parameters after the first OPTIONAL are marked
    // optional too, even without the word.
    optionalSeen = true;
    if (proc.callConv == CK_BASIC) proc.callConv = CK_PASCAL;
  }
  // DEF FN parameters are by value unless they turn out to be arrays or records; for SUB and
  // FUNCTION it takes an explicit BYVAL.
  bool byVal = h.keyword == TK_DEF;
  if (parser->token == TK_BYVAL) {
    NextStatementToken(parser);
    // ReadModifiers has run before the parameters, so a LINK number in this header is already
    // known here and rules out BYVAL.
    if (proc.declNumber != 0) {
      StatementError(ERR_SYNTAX, nullptr, parser);
    } else {
      byVal = true;
    }
  }
  // DeclareItem reads the item from its first token, so the token already fetched has to go back
  // first.
  Job().tokenSource->PushToken(parser->token);
  if (!DeclareItem(parser, false, true)) return false;
  const Declaration& d = CurrentDeclaration();
  if (d.isPointer) {
    StatementError(ERR_SYNTAX, nullptr, parser);
    return false;
  }
  if (d.dataType == DT_REFERENCE && !h.asDeclaration) {
    StatementError(ERR_NOT_IMPLEMENTED, "ANY", parser);
    return false;
  }
  if (position > MAX_PARAMETERS) {
    StatementError(ERR_TOO_MANY_PARAMETERS, nullptr, parser);
    return false;
  }
  // Arrays and records are always passed by reference.
  if (d.kind != DECL_SCALAR) byVal = false;
  // Tested after arrays and records have lost the flag, so BYVAL on one of those does not switch
  // the convention. Parameters read earlier follow the switch as well, since their offsets come
  // later.
  if (byVal && proc.callConv == CK_BASIC) proc.callConv = CK_PASCAL;

  SymbolTable* locals = proc.locals;
  // Entering a declaration can take frame space from the locals. A parameter lives in what the
  // caller pushed, so dataSize is put back; otherwise the LOCALS size that CompileProcedure
  // patches in would count it too.
  int16_t frameBefore = locals->dataSize;
  Symbol* parameter = EnterDeclaration(locals, false);
  locals->dataSize = frameBefore;
  if (parameter == nullptr) return false;
  // Provisional: AssignParameterOffsets turns by-value parameters into STORAGE_FRAME.
  parameter->mode = STORAGE_BYREF;
  parameter->byVal = byVal;
  parameter->optionalParam = optionalSeen;
  // A value on the stack: a fixed-length string arrives as a string.
  if (byVal && parameter->dataType == DT_FIXSTRING) parameter->dataType = DT_STRING;
  // The size set here is what AssignParameterOffsets uses to place by-value parameters, so it must
  // be final before the header ends. A by-value fixed string has already become DT_STRING and gets
  // the size of that type.
  if (parameter->kind == SK_VARIABLE && IsStringType(parameter->dataType) && proc.library != 0) {
    parameter->size = 4;  // a character pointer for a library procedure, by value or not
  } else if (byVal) {
    parameter->size = SymbolTable::StorageSize(parameter->dataType);
  }
  // Parameters beyond the declared count have nothing to be compared with; the header parser
  // judges the count afterwards.
  if (h.known != nullptr && position <= h.knownCount) {
    Symbol* earlier = proc.Param(position);
    if (earlier != nullptr && earlier != parameter) {
      // An earlier AS ANY accepts whatever type the later header gives.
      if (!SameParameter(*earlier, *parameter) && earlier->dataType != DT_REFERENCE) {
        StatementError(ERR_PARAMETER_DECLARED_OTHERWISE, d.displayName, parser);
      }
      if (proc.state == PROC_DEFINED) {
        delete parameter;  // the definition's parameters stay
      } else {
        // The parameter just read takes over the declared one's position, so the names written in
        // a definition are the ones its body uses.
        locals->MoveTo(parameter, uint16_t(position - 1));
      }
    }
  }
  return true;
}

// `(` has been read: the parameters up to `)`.
void ReadParameters(StatementParser* parser, HeaderState& h, uint16_t& count) {
  // count comes in as 0, or as 1 when THIS is already there, and grows only after a parameter was
  // read completely. Empty parentheses leave it as it was.
  bool optionalSeen = false;
  NextStatementToken(parser);
  if (parser->token == ')') {
    NextStatementToken(parser);
    return;
  }
  for (;;) {
    // After a bad parameter the rest of the list is dropped up to the closing parenthesis or the
    // end of the statement, so its tokens do not cause further errors. count then covers only the
    // good parameters before it.
    if (!ReadParameter(parser, h, uint16_t(count + 1), optionalSeen)) {
      while (parser->token != ')' && !endsStatement(parser->token)) NextStatementToken(parser);
      if (parser->token == ')') NextStatementToken(parser);
      return;
    }
    ++count;
    if (parser->token == ')') {
      NextStatementToken(parser);
      return;
    }
    if (parser->token != ',') {
      StatementError(ERR_EXPECTED, ",", parser);
      return;
    }
    NextStatementToken(parser);
  }
}

// The modifiers after the name: LIB "x", LINK n, CDECL, PASCAL, EXTERN.
void ReadModifiers(StatementParser* parser, ProcedureSymbol& proc, int16_t& convention,
                   bool& linkGiven) {
  // Starts from the convention the symbol already has, so a header without modifiers keeps what an
  // earlier DECLARE set.
  CallOptions options{convention};
  ReadCallOptions(parser, options, true);
  convention = options.convention;
  if (options.pascalNamed) proc.pascalNamed = 1;
  if (options.link != 0) {
    proc.declNumber = options.link;
    linkGiven = true;
  }
  if (options.library != 0) proc.library = options.library;
  // LINK without a library means CK_CDECL and tolerates no other convention beside it. The library
  // may also come from an earlier DECLARE, since proc.library is kept.
  if (linkGiven && proc.library == 0) {
    if (convention != CK_BASIC) StatementError(ERR_SYNTAX, nullptr, parser);
    convention = CK_CDECL;
  }
}

// SINGLE and DOUBLE both give a DT_DOUBLE result. Callers take a negative value to mean that the
// token names no result type.
int16_t ResultTypeOf(uint16_t token) {
  switch (token) {
    case TK_INTEGER:
      return DT_INTEGER;
    case TK_LONG:
      return DT_LONG;
    case TK_SINGLE:
    case TK_DOUBLE:
      return DT_DOUBLE;
    case TK_STRING_KW:
      return DT_STRING;
    case TK_BASICSTRING:
      return DT_FIXSTRING;
    default:
      return -1;
  }
}

// A method header after its name: declared in the class (inside CLASS), or
// defined (Class.name), which needs that declaration. THIS is parameter 1.
ProcedureSymbol* ParseMethodHeader(uint16_t keyword, RecordSymbol& owner, const char* name,
                                   int16_t suffix, StatementParser* parser) {
  bool declaring = DeclaringClass() == &owner;
  if (keyword == TK_SUB && suffix != TT_VOID) {
    StatementError(ERR_SYNTAX, nullptr, parser);
    return nullptr;
  }
  // A type suffix wins over the default type of the name's first letter, and a later AS clause
  // replaces either.
  int16_t resultType = keyword == TK_SUB   ? int16_t(DT_VOID)
                       : suffix != TT_VOID ? suffix
                                           : SymbolTable::DefType(name[0]);
  Symbol* found = owner.members->FindAny(name);
  ProcedureSymbol* known = found != nullptr && found->kind == SK_PROCEDURE
                               ? static_cast<ProcedureSymbol*>(found)
                               : nullptr;
  // Inside the class any member of that name is a clash. Outside it only a member that is not a
  // procedure is, because a definition needs the declared method to exist.
  if (found != nullptr && (declaring || known == nullptr)) {
    StatementError(ERR_SYMBOL_DEFINED, name, parser);
    return nullptr;
  }
  if (!declaring && known == nullptr) {
    StatementError(ERR_DECLARE_REQUIRED, name, parser);
    return nullptr;
  }
  if (known != nullptr && known->state == PROC_DEFINED) {
    StatementError(ERR_PROC_DEFINED, name, parser);
    return nullptr;
  }
  ProcedureSymbol* proc = known;
  // Only a declaration inside the class gets here without a symbol; a definition without one has
  // returned above.
  if (proc == nullptr) {
    proc = ProcedureSymbol::Create(owner.members, name, resultType);
    if (proc == nullptr) return nullptr;
    proc->container = &owner;
    // THIS is entered before the other parameters are read, so it is the first local and therefore
    // parameter 1.
    RecordSymbol* self = RecordSymbol::CreateVariable(proc->locals, "THIS", &owner, owner.size);
    if (self == nullptr) return nullptr;
    self->mode = STORAGE_BYREF;
    self->typeFixed = 1;
    // THIS is passed by the caller as an address, so the method's own frame starts empty.
    proc->locals->dataSize = 0;
    proc->paramCount = 1;
  }
  HeaderState h{keyword, declaring, true, proc, known, uint16_t(known ? known->paramCount : 0)};
  int16_t convention = proc->callConv;
  bool linkGiven = false;
  ReadModifiers(parser, *proc, convention, linkGiven);
  // Has to be stored before the parameters are read, because ReadParameter may change it to
  // CK_PASCAL and that change must last.
  proc->callConv = convention;
  // Counts THIS. A method declared with two parameters has paramCount 3, so a definition that
  // lists only one arrives at 2 and is reported below.
  uint16_t count = 1;
  if (parser->token == '(') {
    ReadParameters(parser, h, count);
    ClearDeclaration();
  }
  if (parser->token == TK_AS) {
    NextStatementToken(parser);
    int16_t type = ResultTypeOf(parser->token);
    if (type < 0 || keyword == TK_SUB) {
      StatementError(ERR_SYNTAX, nullptr, parser);
    } else {
      proc->dataType = type;
      NextStatementToken(parser);
    }
  }
  if (known != nullptr && count != h.knownCount && !parser->statementError) {
    StatementError(ERR_PARAMETER_DECLARED_OTHERWISE, name, parser);
  }
  if (known == nullptr) proc->paramCount = int16_t(count);
  AssignParameterOffsets(*proc);
  return proc;
}

}  // namespace

// Names with an owner class go to ParseMethodHeader; all others are matched against the global
// scope here. On success parser->token is the first token after the header, where CompileProcedure
// looks for STATIC, LOCAL or the equals sign of a one-line DEF FN.
ProcedureSymbol* ParseProcedureHeader(uint16_t keyword, bool declareOnly, StatementParser* parser) {
  NextStatementToken(parser);
  if (parser->token != TK_NAME) {
    StatementError(ERR_NAME_EXPECTED, nullptr, parser);
    return nullptr;
  }
  char name[48];
  // An event procedure is a SUB whose name gets a percent sign in front, so CLICK becomes %CLICK
  // and is kept apart from an ordinary SUB CLICK.
  if (keyword == TK_ONEVENT) {
    std::snprintf(name, sizeof name, "%%%s", Job().tokenSource->TokenText());
    keyword = TK_SUB;
  } else {
    std::snprintf(name, sizeof name, "%s", Job().tokenSource->TokenText());
  }
  // Belongs to the name token, so it must be fetched before the next token is read.
  int16_t suffix = Job().tokenSource->TokenType();
  NextStatementToken(parser);
  // A method: Class.name, or any header inside a CLASS declaration.
  RecordSymbol* owner = DeclaringClass();
  if (parser->token == '.') {
    Symbol* named = Job().typeTable->FindAny(name);
    owner = named != nullptr && named->kind == SK_RECORD && named->IsDefinition() &&
                    static_cast<RecordSymbol*>(named)->isClass
                ? static_cast<RecordSymbol*>(named)
                : nullptr;
    if (owner == nullptr) {
      StatementError(ERR_NO_RECORD, nullptr, parser);
      return nullptr;
    }
    NextStatementToken(parser);
    if (parser->token != TK_NAME) {
      StatementError(ERR_NAME_EXPECTED, nullptr, parser);
      return nullptr;
    }
    std::snprintf(name, sizeof name, "%s", Job().tokenSource->TokenText());
    suffix = Job().tokenSource->TokenType();
    NextStatementToken(parser);
  }
  if (owner != nullptr) return ParseMethodHeader(keyword, *owner, name, suffix, parser);
  // A function whose name starts with FN can be defined only by DEF, but DECLARE FUNCTION may
  // announce it.
  if (keyword == TK_FUNCTION && StartsWithFn(name) && !declareOnly) {
    StatementError(ERR_FN_RESERVED, name, parser);
    return nullptr;
  }
  if (keyword == TK_DEF && !StartsWithFn(name)) {
    StatementError(ERR_FN_PREFIX_REQUIRED, name, parser);
    return nullptr;
  }
  // From here the declaration is treated like the DEF it announces: parameters by value and
  // CK_PASCAL. Otherwise the calls compiled from it would not fit the definition.
  if (keyword == TK_FUNCTION && declareOnly && StartsWithFn(name)) keyword = TK_DEF;
  int16_t resultType = DT_VOID;
  if (keyword == TK_SUB) {
    if (suffix != TT_VOID) {
      StatementError(ERR_SYNTAX, nullptr, parser);
      return nullptr;
    }
  } else {
    resultType = suffix != TT_VOID ? suffix : SymbolTable::DefType(name[0]);
  }

  HeaderState h{keyword, declareOnly, declareOnly, nullptr, nullptr, 0};
  Symbol* array = Job().globalScope->Find(
      name, resultType == DT_VOID ? int16_t(TT_VOID) : resultType, SK_ARRAY);
  if (array != nullptr) {
    StatementError(ERR_SYMBOL_DEFINED, name, parser);
    return nullptr;
  }
  ProcedureSymbol* known = KnownProcedure(name);
  ProcedureSymbol* proc = known;
  if (known != nullptr && !parser->statementError) {
    if (!declareOnly) {
      if (known->callable && known->state == PROC_DEFINED) {
        StatementError(ERR_PROC_DEFINED, name, parser);
        return nullptr;
      }
      bool native = known->library != 0 || known->callConv == CK_CDECL ||
                    known->callConv == CK_BUILTIN ||
                    (known->callConv == CK_PASCAL && known->pascalNamed);
      if (native) {
        StatementError(ERR_PROC_IS_NATIVE, name, parser);
        return nullptr;
      }
      // Cleared while the definition's header is read; CompileProcedure sets it again once the
      // header is usable. The duplicate test above needs both callable and PROC_DEFINED.
      known->callable = 0;
      h.asDeclaration = true;
    }
    // A name without a suffix does not contradict the earlier type, so the default type of its
    // first letter is not held against it.
    if (known->dataType != resultType && suffix != TT_VOID) {
      StatementError(ERR_PROC_DECLARED_OTHERWISE, name, parser);
      return nullptr;
    }
    h.known = known;
    h.knownCount = uint16_t(known->paramCount);
  } else {
    proc = ProcedureSymbol::Create(Job().globalScope, name, resultType);
    if (proc == nullptr) return nullptr;
  }
  h.proc = proc;
  if (keyword == TK_DEF) proc->callConv = CK_PASCAL;

  int16_t convention = proc->callConv;
  bool linkGiven = false;
  int16_t libraryBefore = proc->library;
  ReadModifiers(parser, *proc, convention, linkGiven);
  // Repeating the library of the earlier declaration is allowed; a header that changes it is
  // refused.
  if (h.known != nullptr && proc->library != libraryBefore) {
    StatementError(ERR_PROC_DEFINED, name, parser);
    return nullptr;
  }
  proc->callConv = convention;

  uint16_t count = 0;
  if (parser->token == '(') {
    ReadParameters(parser, h, count);
    ClearDeclaration();
  } else if (declareOnly) {
    StatementError(ERR_PARAMETER_LIST, name, parser);
    return nullptr;
  }
  if (parser->token == TK_AS) {
    NextStatementToken(parser);
    int16_t type = ResultTypeOf(parser->token);
    // A string suffix agrees with both AS STRING and AS BASICSTRING. Any other suffix must equal
    // the AS type, so an integer suffix with AS LONG is an error.
    bool contradicts =
        suffix != TT_VOID && !(IsStringType(type) && suffix == DT_STRING) && suffix != type;
    if (type < 0 || keyword == TK_SUB || contradicts) {
      StatementError(ERR_SYNTAX, nullptr, parser);
    } else {
      proc->dataType = type;
      proc->typeFixed = 1;
      if (type == DT_FIXSTRING && proc->callConv == CK_BASIC) proc->callConv = CK_PASCAL;
      NextStatementToken(parser);
    }
  }
  // A repeated DECLARE, or any header for a finished procedure, must give the exact count. A first
  // definition after a DECLARE may not list fewer, but it may list more: declared with 2 and
  // defined with 3, it passes and paramCount becomes 3.
  if (h.known != nullptr && (declareOnly || proc->state == PROC_DEFINED) && count != h.knownCount &&
      !parser->statementError) {
    StatementError(ERR_PROC_DEFINED, name, parser);
  } else if (h.known != nullptr && count < h.knownCount && !parser->statementError) {
    StatementError(ERR_PARAMETER_DECLARED_OTHERWISE, name, parser);
  }
  if (h.known == nullptr || proc->state != PROC_DEFINED) {
    proc->paramCount = int16_t(count > h.knownCount || h.known == nullptr ? count : h.knownCount);
  }
  AssignParameterOffsets(*proc);
  return proc;
}

void CompileDeclare(StatementParser* parser) {
  NextStatementToken(parser);
  uint16_t keyword = parser->token;
  // DEF is not accepted here; FN functions are declared through DECLARE FUNCTION.
  if (keyword != TK_SUB && keyword != TK_FUNCTION && keyword != TK_ONEVENT) {
    StatementErrorAt(ERR_BAD_SYMBOL, keyword, parser);
    return;
  }
  ParseProcedureHeader(keyword, true, parser);
}

namespace {

// The locals released when the procedure returns: frame arrays, frame
// strings, and strings passed by value.
void ReleaseLocals(ProcedureSymbol& proc, Symbol* result) {
  SymbolTable* locals = proc.locals;
  // Parameters are the first paramCount entries of the locals, so the index alone tells them from
  // the body's own variables. By-reference parameters and locals outside the frame fail the
  // STORAGE_FRAME test and are left alone, since they outlive the call.
  for (int i = locals->count; i >= 1; --i) {
    Symbol* local = locals->At(i);
    // The result is still needed: CompileProcedure loads it after this release.
    if (local == nullptr || local == result) continue;
    bool parameter = i <= proc.paramCount;
    if (local->mode != STORAGE_FRAME) continue;
    if (parameter && !local->byVal) continue;
    if (local->kind == SK_RECORD) {
      DestructVariable(*local);
    } else if (local->kind == SK_ARRAY) {
      // The elements are destructed while the array's storage still exists; OP_ERASE then gives
      // that up.
      DestructArray(*local);
      Job().codeEmitter->EmitAccess(OP_ERASE, *local);
    } else if (local->kind == SK_VARIABLE && local->dataType == DT_STRING &&
               local->name[0] != '@') {
      Job().codeEmitter->EmitAccess(OP_FREESTR, *local);
    }
  }
}

// After a header that could not be read: a multi-line body is skipped up to
// its END, so that its statements are not taken for the main program's.
void SkipBody(uint16_t keyword, StatementParser* parser) {
  bool assignment = false;
  // Looks for an equals sign in the rest of the header line. A one-line DEF FN has no END DEF, and
  // searching for one would swallow the program that follows.
  while (!endsStatement(parser->token)) {
    if (parser->token == TK_EQ) assignment = true;
    NextStatementToken(parser);
  }
  if (keyword == TK_DEF && assignment) return;
  uint16_t terminator = keyword == TK_SUB        ? uint16_t(TK_END_SUB)
                        : keyword == TK_FUNCTION ? uint16_t(TK_END_FUNCTION)
                                                 : uint16_t(TK_END_DEF);
  while (parser->token != terminator && !Job().tokenSource->AtEndOfSource()) {
    NextStatementToken(parser);
  }
  if (parser->token == terminator) NextStatementToken(parser);
}

}  // namespace

// Emits, in this order, the jump over the body with LOCALS, the body, the release of locals, the
// load of the result and RET. The scope, current class and current method are switched for the
// body and set back at the end.
void CompileProcedure(StatementParser* parser) {
  uint16_t keyword = parser->token;
  ProcedureSymbol* proc = ParseProcedureHeader(keyword, false, parser);
  if (proc == nullptr) {
    SkipBody(keyword, parser);
    return;
  }
  if (Job().options.traceFlag) {
    char line[80];
    if (proc->container != nullptr) {
      std::snprintf(line, sizeof line, "\r%04X %.30s.%.30s\n",
                    unsigned(Job().codeEmitter->CodeLength()), proc->container->name, proc->name);
    } else {
      std::snprintf(line, sizeof line, "\r%04X %.60s\n", unsigned(Job().codeEmitter->CodeLength()),
                    proc->name);
    }
    Trace("%s", line);
  }
  proc->callable = 1;
  RecordSymbol* previousClass = CurrentClass();
  auto* owner = static_cast<RecordSymbol*>(proc->container);
  if (owner != nullptr) SetCurrentClass(owner);
  SetCompilingMethod(owner != nullptr ? proc : nullptr);
  bool singleLine = keyword == TK_DEF && parser->token == TK_EQ;
  // Set only after the header, so that names in the body are looked up in the procedure's locals
  // first.
  Job().currentScope = proc->locals;
  if (!singleLine) {
    while (!endsStatement(parser->token)) {
      // Must be known before the result variable and the body's variables are entered.
      if (parser->token == TK_STATIC) {
        proc->locals->staticLocals = 1;
      } else if (parser->token == TK_LOCAL) {
        proc->localProc = 1;
      } else {
        if (!parser->statementError) ReportLeftOverToken(parser->token);
        parser->statementError = 1;
      }
      NextStatementToken(parser);
    }
  }
  Symbol* result = nullptr;
  if (keyword != TK_SUB && !singleLine) {
    // The function's own name becomes a local variable, and assigning to it in the body sets the
    // result. It is entered after the parameters, so ReleaseLocals does not take it for one.
    result = Symbol::CreateVariable(proc->locals, proc->name, proc->dataType);
    if (result != nullptr) result->typeFixed = 1;
  }
  uint16_t skipChain = 0;
  uint16_t localsAt = EmitProcedureEntry(*proc, skipChain);
  Job().codeEmitter->ForgetLine();

  if (singleLine) {
    Expression* value = NewExpression();
    if (value != nullptr) {
      parser->expressions[HELD_EXPRESSION_SLOT] = value;
      ParseExpression(value);
      // Only a mix of string and number is refused; an integer expression for a DT_DOUBLE function
      // passes.
      if (value->ok && IsStringType(ExprType(value)) != IsStringType(proc->dataType)) {
        StatementError(ERR_TYPE_MISMATCH, nullptr, parser);
      } else if (value->ok) {
        // The value stays in the accumulator as the result, so a one-line DEF FN has no result
        // variable and nothing is loaded before RET.
        GenerateExpression(value);
      }
      NextStatementToken(parser);
    }
  } else {
    uint16_t terminator = keyword == TK_SUB        ? uint16_t(TK_END_SUB)
                          : keyword == TK_FUNCTION ? uint16_t(TK_END_FUNCTION)
                                                   : uint16_t(TK_END_DEF);
    uint16_t exitChain = 0;
    {
      StatementParser body(parser, terminator);
      body.exitKind = keyword;
      body.procedure = proc;
      BeginMethodBody(*proc, &body);
      while (CompileStatement(&body)) {
      }
      EmitPendingConstructorCalls(&body);
      // Copied out because the nested parser ends with this block, while its EXIT jumps are
      // resolved after it.
      exitChain = body.exitChain;
      if (body.sourceEnded) {
        SetErrorTextToToken(terminator);
        NoteBlockOpening(body.opening);
        Job().tokenSource->ReportError(ERR_BLOCK_NESTING);
        // Makes the outer parser see a finished statement instead of a token that no longer
        // exists.
        parser->token = TK_END_OF_LINE;
      } else if (Job().abortFlag) {
        parser->token = TK_END_OF_LINE;
      } else {
        NextStatementToken(parser);
      }
    }
    // EXIT jumps land ahead of the method's end code and the release of locals, so leaving early
    // goes through the same cleanup as reaching the END.
    ResolveChainHere(exitChain);
    EndMethodBody(*proc, nullptr);
  }
  // The size is known only now, since the body's variables are entered while it compiles. dataSize
  // counts downward, so -12 is patched in as 12.
  Job().codeEmitter->PatchWord(localsAt, uint16_t(-proc->locals->dataSize));
  ReleaseLocals(*proc, result);
  if (result != nullptr) {
    Job().codeEmitter->EmitAccess(OP_LD, *result);
    // The accumulator holds a copy: the variable's own text goes.
    if (result->dataType == DT_STRING && result->mode == STORAGE_FRAME) {
      // A result variable outside the frame, as STATIC can make it, keeps its text for the next
      // call.
      Job().codeEmitter->EmitAccess(OP_FREESTR, *result);
    }
  }
  Job().codeEmitter->BeginStatement();
  EmitProcedureExit(*proc, skipChain);
  proc->locals->ExitScope();
  // Goes back to the global scope rather than to a saved one, which relies on procedures not being
  // nested.
  Job().currentScope = Job().globalScope;
  SetCurrentClass(previousClass);
  SetCompilingMethod(nullptr);
}

}  // namespace mirel
