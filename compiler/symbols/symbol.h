// Symbol: everything the compiler knows by name — variables, constants and
// labels, arrays, record variables and TYPE/CLASS definitions, procedures,
// COMMON zones and LIBRARY entries. A symbol lives in one SymbolTable, knows
// its storage (data offset, frame offset or code offset) and describes itself
// as the little-endian record the image builder stores.
//
// Symbols are made with the Create functions of their class; each returns
// null only when memory ran out (ERR_OUT_OF_MEMORY is then reported and the job aborts).
// `delete symbol` frees its owned parts and removes it from its table.
#pragma once
#include <cstdint>

#include "common/datatype.h"
#include "common/record_layout.h"
#include "platform/heap_memory.h"

namespace mirel {

class SymbolTable;
class CodeEmitter;

enum SymbolKind : int16_t {
  SK_VARIABLE = 0,  // scalar variable; also LIBRARY entries
  SK_CONSTANT = 1,  // constant or label
  SK_ARRAY = 2,
  SK_RECORD = 3,  // record variable or TYPE/CLASS definition
  SK_PROCEDURE = 4,
  SK_COMMON = 5,
};
constexpr int16_t ANY_KIND = -1;  // iteration filter: every kind

// `state` values.
constexpr int16_t SYMBOL_CREATED = 1;
constexpr int16_t LABEL_REFERENCED = 0;  // referenced, not yet defined
constexpr int16_t LABEL_DEFINED = 1;
constexpr int16_t PROC_DECLARED = 0;  // neither defined nor resolved
constexpr int16_t PROC_DEFINED = 1;   // its entry is in this program's code
constexpr int16_t PROC_EXTERNAL = 2;  // given a link index by the image builder

// `access`: the token codes of the access keywords.
enum SymbolAccess : int16_t {
  ACCESS_PRIVATE = 247,
  ACCESS_PUBLIC = 248,
  ACCESS_PROTECTED = 249,
};

// `visibility` bits.
constexpr uint16_t VISIBLE_EVERYWHERE = 1;  // SHARED, COMMON, constants
constexpr uint16_t VISIBLE_HERE = 2;        // named in a SHARED statement of this procedure

// Storage modes the tables assign (see common/instruction.h).
constexpr int16_t STORAGE_DATA = 0;
constexpr int16_t STORAGE_BYREF = 23;  // parameters
constexpr int16_t STORAGE_FRAME = 25;  // locals

// The longest description record (a procedure's).
constexpr int DESCRIPTION_CAPACITY = REC_PROCEDURE_LENGTH;

class Symbol : public corekit::HeapObject {
 public:
  // A scalar variable: size 0 takes the type's storage size; type 8 takes
  // the DEFtype of the name's first letter. isStatic puts it in the module
  // data even inside a procedure.
  static Symbol* CreateVariable(SymbolTable* table, const char* name, int16_t dataType,
                                uint16_t size = 0, bool isStatic = false);
  // A LIBRARY module: dataType 1 when it was named with a LINK number, else 0.
  static Symbol* CreateLibraryEntry(SymbolTable* table, const char* name, int16_t dataType);

  virtual ~Symbol();
  // Fills the symbol's description record in a shared static buffer, sets
  // `described` and returns the record (byte 4 is its length). Valid until
  // the next Describe.
  virtual const uint8_t* Describe();

  // Replaces the name with an owned copy of text.
  void Rename(const char* text);
  // A TYPE/CLASS definition (its typeDef is itself) rather than a record variable.
  bool IsDefinition() const { return typeDef == this && firstTypeDef == this; }
  // Sets typeDef; the first one ever set is kept in firstTypeDef.
  void SetTypeDef(Symbol* definition);

  SymbolTable* table = nullptr;
  Symbol* container = nullptr;     // TYPE/CLASS declaring this member, or null
  Symbol* typeDef = nullptr;       // record: its definition; definition: itself
  Symbol* firstTypeDef = nullptr;  // first definition ever assigned to typeDef
  const char* name = nullptr;      // zero-terminated
  int16_t dataType = DT_DOUBLE;    // procedures: the result type
  int16_t kind = SK_VARIABLE;
  uint8_t byVal = 0;
  uint8_t typeFixed = 0;  // type given by AS: lookups ignore the requested type
  uint8_t optionalParam = 0;
  uint8_t isPointer = 0;
  uint8_t described = 0;
  uint8_t nameBorrowed = 0;
  uint8_t namedByLibrary = 0;  // library entries: named by the LIBRARY metacommand
  uint16_t nameLength = 0;
  int16_t state = SYMBOL_CREATED;
  int16_t access = ACCESS_PUBLIC;
  uint16_t size = 0;
  uint16_t index = 0;  // 1-based slot in table
  uint16_t visibility = 0;
  // Data offset, frame offset (negative, as 16 bits), code offset, or the
  // head of a chain of forward references.
  uint16_t address = 0;
  uint16_t serial = 0;
  int16_t mode = STORAGE_DATA;
  int16_t slot = -1;      // virtual method slot, or the slot count of a class
  uint32_t recordId = 0;  // number in the job's symbol record, 0 when not recorded

 protected:
  // The common constructor (see symbol.cpp); storage and the slot are
  // assigned by Enter, which every Create calls.
  Symbol(SymbolTable* table, const char* name, int16_t dataType, int16_t kind, uint16_t size);
  // Assigns storage and inserts into the table; on failure reports ERR_OUT_OF_MEMORY,
  // deletes the symbol and returns null.
  static Symbol* Enter(Symbol* symbol, SymbolTable* table, bool isStatic);
  // True when the constructor could keep or copy the name.
  bool NameOk() const { return name != nullptr; }

  void DescribeVariable(uint8_t* record, uint8_t length, uint8_t letter) const;
  // The job's description buffer, which every Describe fills and hands back.
  struct JobDescribeBuffer {
    operator uint8_t*() const;
  };
  static constexpr JobDescribeBuffer describeBuffer{};
};

// Constants of CONST, built-in constants, and labels (kind 1).
class ConstantSymbol : public Symbol {
 public:
  // Type DOUBLE, size 0, visible everywhere, value 0.0, no text.
  static ConstantSymbol* Create(SymbolTable* table, const char* name);
  ~ConstantSymbol() override;

  // Replaces the text with an owned copy (null: none). False without memory.
  bool SetText(const char* newText);

  double value = 0.0;
  char* text = nullptr;  // string constant, owned
  // Labels: where the label was first referenced (for ERR_LABEL_UNDEFINED).
  uint16_t referenceLine = 0;
  uint16_t referenceColumn = 0;

 protected:
  using Symbol::Symbol;
};

// Record variables and TYPE/CLASS definitions (kind 3); base of arrays.
class RecordSymbol : public Symbol {
 public:
  // A record variable of the given definition (type DT_POINTER); size 0
  // takes the definition's size.
  static RecordSymbol* CreateVariable(SymbolTable* table, const char* name, Symbol* definition,
                                      uint16_t size = 0, bool isStatic = false);
  // A TYPE or CLASS definition: typeDef is itself; it gets a fresh member
  // table (growth 32) unless one is handed in (then shared, not owned).
  static RecordSymbol* CreateDefinition(SymbolTable* table, const char* name,
                                        SymbolTable* sharedTable = nullptr);
  ~RecordSymbol() override;
  const uint8_t* Describe() override;

  RecordSymbol* Base() const { return baseClass; }

  SymbolTable* members = nullptr;
  RecordSymbol* baseClass = nullptr;
  uint8_t sharedMembers = 0;
  uint8_t isClass = 0;
  // Classes: code address of the virtual table once emitted, 0 before.
  uint16_t vtableAddress = 0;

 protected:
  using Symbol::Symbol;
};

class ArraySymbol : public RecordSymbol {
 public:
  // Size 4 (the array cell), no dimensions yet. An array of records sets
  // typeDef afterwards.
  static ArraySymbol* Create(SymbolTable* table, const char* name, int16_t dataType,
                             bool isStatic = false);
  const uint8_t* Describe() override;

  uint16_t dimensions = 0;
  // Bytes per element (the length of STRING * n elements, a record's size);
  // 0 when not declared (a parameter array).
  uint16_t elementSize = 0;

 protected:
  using RecordSymbol::RecordSymbol;
};

// SUB, FUNCTION, DEF FN, methods, built-in procedures and host commands.
class ProcedureSymbol : public Symbol {
 public:
  // Work lists of constructors and destructors hold this many entries.
  static constexpr int WORK_LIST_CAPACITY = 256;

  // Result type as given (8 for a SUB); address 0, state 0, BASIC
  // convention, callable; locals in a fresh table whose parent is the job's
  // globalScope. A procedure's type is fixed once declared: it is found
  // under its bare name whatever its result type.
  static ProcedureSymbol* Create(SymbolTable* table, const char* name, int16_t resultType);
  ~ProcedureSymbol() override;
  const uint8_t* Describe() override;

  // NAME#<callConv><result><parameters>, with "Class$" in front of a method;
  // a LOCAL procedure or a name holding '#' stays as it is. Static buffer,
  // valid until the next call.
  const char* DecoratedName() const;
  // Stack bytes of parameters first..last (1-based): 4 each for BASIC,
  // otherwise a by-value parameter's stack space and 4 for the others. 0 when
  // the procedure has fewer parameters than last.
  uint16_t ParamBytes(uint16_t first, uint16_t last) const;
  uint16_t ParamBytes() const { return ParamBytes(1, uint16_t(paramCount)); }
  // Parameter i (1-based), or null.
  Symbol* Param(uint16_t i) const;

  // The operandA for a CALL of this procedure: its entry when defined, else
  // the next link of its chain of calls (the CALL must be the next
  // instruction emitted).
  uint16_t CallTarget(CodeEmitter& emitter);
  // Places the entry at the current code length: patches the calls chained
  // so far and marks the procedure defined.
  void DefineEntry(CodeEmitter& emitter);

  // Allocates the three work lists (false without memory); idempotent.
  bool EnsureWorkLists();

  SymbolTable* locals = nullptr;
  // Constructor/destructor work lists: methods to call with the member each
  // belongs to (entry 0: the base class's, member null), and member objects.
  Symbol** workMethods = nullptr;
  Symbol** workMethodMembers = nullptr;
  Symbol** workObjects = nullptr;
  int16_t callConv = CK_BASIC;  // 0 CDECL, 1 PASCAL, 2 BASIC, 3 run-time library
  int16_t workMethodCount = 0;
  int16_t workObjectCount = 0;
  int16_t library = 0;  // 1-based entry of libraryTable, 0 none
  int16_t declNumber = 0;
  int16_t paramCount = 0;
  uint8_t workBackward = 0;
  uint8_t localProc = 0;
  uint8_t callable = 1;
  // PASCAL was written in a header (BYVAL, OPTIONAL and the other implicit
  // switches to PASCAL leave it clear): the procedure is defined elsewhere.
  uint8_t pascalNamed = 0;

 protected:
  using Symbol::Symbol;
};

// A COMMON zone (kind 5): address and mode hold its zone number; its members
// get that number as their addressing mode.
class CommonZone : public Symbol {
 public:
  static CommonZone* Create(SymbolTable* table, const char* name);
  ~CommonZone() override;
  const uint8_t* Describe() override;

  SymbolTable* members = nullptr;

 protected:
  using Symbol::Symbol;
};

}  // namespace mirel
