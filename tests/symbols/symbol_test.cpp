// Symbols: description records byte for byte, decorated names, parameter
// bytes, storage assignment, compiler temporaries and serials.
#include "compiler/symbols/symbol.h"

#include <string>
#include <vector>

#include "common/opcodes.h"
#include "tests/codegen/codegen_fixture.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// Checks what a symbol works out about itself: its description record, decorated name, size,
// storage address, parameter bytes and serial. Tests create symbols in the job's tables, set the
// remaining fields by hand and compare the result with literal values. Order of creation matters,
// since each new variable takes the next free offset in its table. Procedure builds a procedure
// with ready parameters, Described copies a symbol's record, and Record spells out the bytes
// expected of it. The last test follows calls made before their procedure is defined until the
// definition fills in its address.
class SymbolTest : public CodegenTest {
 protected:
  // Builds an expected record: little-endian words and single bytes.
  struct Record {
    std::vector<uint8_t> bytes;
    // Low byte first: w(300) appends 0x2C and then 0x01. Returning the record lets a whole layout
    // be written as one chain.
    Record& w(uint16_t v) {
      bytes.push_back(uint8_t(v));
      bytes.push_back(uint8_t(v >> 8));
      return *this;
    }
    Record& b(uint8_t v) {
      bytes.push_back(v);
      return *this;
    }
  };
  static std::vector<uint8_t> Described(Symbol& symbol) {
    // Byte 4, after two leading words, holds the length of the whole record, itself included. A
    // wrong length therefore also changes how many bytes are compared.
    const uint8_t* record = symbol.Describe();
    return Bytes(record, record[4]);
  }

  // A procedure with parameters of the given kinds/types in its locals.
  ProcedureSymbol* Procedure(const char* name, int16_t result, int16_t callConv,
                             std::initializer_list<std::pair<int16_t, int16_t>> params) {
    ProcedureSymbol* p = ProcedureSymbol::Create(Job().globalScope, name, result);
    p->callConv = callConv;
    uint16_t offset = 0;
    for (auto [kind, type] : params) {
      Symbol* param = nullptr;
      switch (kind) {
        case SK_ARRAY:
          param = ArraySymbol::Create(p->locals, "A", type);
          break;
        case SK_RECORD:
          param = RecordSymbol::CreateVariable(p->locals, "R", nullptr, 4);
          break;
        default:
          param = Symbol::CreateVariable(p->locals, "P", type);
          break;
      }
      // Creation gave the parameter storage in the frame like any local. Mode and address are
      // replaced here: parameters count upwards from 0, 4 bytes apart whatever their type, as each
      // is an address.
      param->mode = STORAGE_BYREF;
      param->address = offset;
      offset += 4;
    }
    // Must match the symbols created above, since Param and ParamBytes count parameters from 1 up
    // to this number.
    p->paramCount = int16_t(params.size());
    return p;
  }
};

TEST_F(SymbolTest, VariableRecords) {
  RecordSymbol* type = RecordSymbol::CreateDefinition(Job().typeTable, "POINT");
  type->size = 10;
  Symbol* member = Symbol::CreateVariable(type->members, "NAME", DT_STRING);
  member->container = type;
  member->access = ACCESS_PRIVATE;
  Symbol* plain = Symbol::CreateVariable(Job().globalScope, "X", DT_INTEGER);             // at 0
  RecordSymbol* record = RecordSymbol::CreateVariable(Job().globalScope, "R", type);      // at 2
  RecordSymbol* pointer = RecordSymbol::CreateVariable(Job().globalScope, "Q", type, 4);  // at 12
  // A pointer to a record takes 4 bytes instead of the record's 10, and its type byte is expected
  // to be 9 instead of DT_POINTER. The record type's serial is written in both cases.
  pointer->isPointer = 1;
  pointer->access = ACCESS_PROTECTED;
  ConstantSymbol* constant = ConstantSymbol::Create(Job().globalScope, "PI");  // no room, at 16

  // The fields are serial, container serial, length, letter, size, address, record type serial,
  // type and access. They add up to 14 bytes. Access is written as U by default, R for private and
  // T for protected.
  EXPECT_EQ(Described(*member), Record{}
                                    .w(member->serial)
                                    .w(type->serial)
                                    .b(14)
                                    .b('V')
                                    .w(6)
                                    .w(0)
                                    .w(0)
                                    .b(DT_STRING)
                                    .b('R')
                                    .bytes);
  EXPECT_EQ(Described(*plain),
            Record{}.w(plain->serial).w(0).b(14).b('V').w(2).w(0).w(0).b(DT_INTEGER).b('U').bytes);
  EXPECT_EQ(Described(*record), Record{}
                                    .w(record->serial)
                                    .w(0)
                                    .b(14)
                                    .b('V')
                                    .w(10)
                                    .w(2)
                                    .w(type->serial)
                                    .b(DT_POINTER)
                                    .b('U')
                                    .bytes);
  EXPECT_EQ(
      Described(*pointer),
      Record{}.w(pointer->serial).w(0).b(14).b('V').w(4).w(12).w(type->serial).b(9).b('T').bytes);
  EXPECT_EQ(
      Described(*constant),
      Record{}.w(constant->serial).w(0).b(14).b('V').w(0).w(16).w(0).b(DT_DOUBLE).b('U').bytes);
  EXPECT_TRUE(constant->described);
}

TEST_F(SymbolTest, ArrayRecordNamesTheCellSizeAndDimensions) {
  Symbol::CreateVariable(Job().globalScope, "X", DT_DOUBLE);
  ArraySymbol* array = ArraySymbol::Create(Job().globalScope, "ARR", DT_STRING);
  array->dimensions = 3;
  // The size is that of the array variable, not of an element: 4 here, though a STRING takes 6
  // bytes.
  EXPECT_EQ(array->size, 4);
  EXPECT_EQ(
      Described(*array),
      Record{}.w(array->serial).w(0).b(16).b('A').w(4).w(8).w(0).b(DT_STRING).b('U').w(3).bytes);
}

TEST_F(SymbolTest, DefinitionRecords) {
  RecordSymbol* base = RecordSymbol::CreateDefinition(Job().typeTable, "BASE");
  base->isClass = 1;
  base->size = 6;
  RecordSymbol* derived = RecordSymbol::CreateDefinition(Job().typeTable, "DERIVED");
  derived->isClass = 1;
  // The base class serial goes into the second word, where a member variable has its container.
  // Without a base the word is 0, as in the record of BASE.
  derived->baseClass = base;
  derived->size = 14;
  RecordSymbol* plain = RecordSymbol::CreateDefinition(Job().typeTable, "REC");
  plain->size = 300;
  EXPECT_EQ(Described(*derived),
            Record{}.w(derived->serial).w(base->serial).b(8).b('C').w(14).bytes);
  EXPECT_EQ(Described(*base), Record{}.w(base->serial).w(0).b(8).b('C').w(6).bytes);
  EXPECT_EQ(Described(*plain), Record{}.w(plain->serial).w(0).b(8).b('T').w(300).bytes);
}

TEST_F(SymbolTest, ZoneRecordAndMemberStorage) {
  CommonZone* first = CommonZone::Create(Job().globalScope, "NONAME");
  CommonZone* second = CommonZone::Create(Job().globalScope, "BLOCK");
  Symbol* a = Symbol::CreateVariable(second->members, "A", DT_INTEGER);
  Symbol* b = Symbol::CreateVariable(second->members, "B", DT_DOUBLE);
  // Zones are numbered from 1. The number is the zone's address, and the mode of its members names
  // the zone they lie in.
  EXPECT_EQ(first->address, 1);
  EXPECT_EQ(second->mode, 2);
  EXPECT_EQ(a->mode, 2);  // addressed through zone 2
  EXPECT_EQ(b->address, 2);
  EXPECT_EQ(b->mode, 2);
  EXPECT_EQ(Job().globalScope->dataSize, 0);  // zones take no module data
  // The size is the sum of the members, 2 for A and 8 for B, and the last word is the zone number.
  EXPECT_EQ(Described(*second), Record{}.w(second->serial).w(0).b(10).b('z').w(10).w(2).bytes);
}

TEST_F(SymbolTest, ProcedureRecordsByState) {
  Symbol* library = Symbol::CreateLibraryEntry(Job().libraryTable, "TOOLS.DLL", 1);
  RecordSymbol* owner = RecordSymbol::CreateDefinition(Job().typeTable, "C");
  owner->isClass = 1;

  ProcedureSymbol* defined = Procedure("M", DT_INTEGER, CK_PASCAL, {{SK_VARIABLE, DT_DOUBLE}});
  defined->Param(1)->byVal = 1;
  defined->Param(1)->size = 8;
  defined->container = owner;
  defined->state = PROC_DEFINED;
  defined->address = 42;
  defined->access = ACCESS_PROTECTED;
  // The symbol refers to its library by index in the library table, while the record must carry
  // the library's serial.
  defined->library = int16_t(library->index);
  defined->declNumber = 5;
  defined->slot = 3;
  defined->isPointer = 1;
  // 20 bytes. After the letter come the parameter bytes, 8 for a DOUBLE by value, then the address
  // and the class serial; unlike for variables, the second word stays 0. The pointer flag turns
  // the INTEGER result into type 9.
  EXPECT_EQ(Described(*defined), Record{}
                                     .w(defined->serial)
                                     .w(0)
                                     .b(20)
                                     .b('P')
                                     .w(8)
                                     .w(42)
                                     .w(owner->serial)
                                     .b(9)
                                     .b('T')
                                     .w(library->serial)
                                     .w(5)
                                     .b(3)
                                     .b(CK_PASCAL)
                                     .bytes);

  ProcedureSymbol* external =
      Procedure("EXT", DT_VOID, CK_BASIC, {{SK_VARIABLE, DT_INTEGER}, {SK_ARRAY, DT_DOUBLE}});
  external->state = PROC_EXTERNAL;
  external->address = 3;  // its link index
  // Two parameters by reference make 8 bytes. Fields that were not set have fixed values: 0 for
  // class, library and declaration number, but 0xFF for the slot, so that slot 0 remains usable.
  EXPECT_EQ(Described(*external), Record{}
                                      .w(external->serial)
                                      .w(0)
                                      .b(20)
                                      .b('X')
                                      .w(8)
                                      .w(3)
                                      .w(0)
                                      .b(DT_VOID)
                                      .b('U')
                                      .w(0)
                                      .w(0)
                                      .b(0xFF)
                                      .b(CK_BASIC)
                                      .bytes);

  ProcedureSymbol* local = Procedure("HELP", DT_VOID, CK_BASIC, {});
  local->localProc = 1;
  local->state = PROC_EXTERNAL;  // LOCAL wins over the state
  EXPECT_EQ(Described(*local)[5], 'L');
}

TEST_F(SymbolTest, DecoratedNames) {
  RecordSymbol* owner = RecordSymbol::CreateDefinition(Job().typeTable, "C");
  const struct {
    ProcedureSymbol* procedure;
    const char* expected;
  } cases[] = {
      {Procedure("FOO", DT_VOID, CK_BASIC, {{SK_VARIABLE, DT_INTEGER}, {SK_VARIABLE, DT_STRING}}),
       "FOO#BVIC"},
      {Procedure("M", DT_VOID, CK_BASIC, {{SK_RECORD, DT_POINTER}}), "C$M#BVR"},
      {Procedure("F", DT_LONG, CK_CDECL,
                 {{SK_ARRAY, DT_DOUBLE},
                  {SK_RECORD, DT_POINTER},
                  {SK_VARIABLE, DT_DOUBLE},
                  {SK_VARIABLE, DT_FIXSTRING},
                  {SK_VARIABLE, DT_REFERENCE}}),
       "F#CLARDFV"},
      {Procedure("SETFONT", DT_VOID, CK_CDECL,
                 {{SK_VARIABLE, DT_FIXSTRING},
                  {SK_VARIABLE, DT_INTEGER},
                  {SK_VARIABLE, DT_INTEGER},
                  {SK_VARIABLE, DT_INTEGER}}),
       "SETFONT#CVFIII"},
      {Procedure("ABS", DT_DOUBLE, CK_BUILTIN, {{SK_VARIABLE, DT_DOUBLE}}), "ABS#XDD"},
      {Procedure("@PRLN", DT_VOID, CK_BUILTIN, {}), "@PRLN#XV"},
      {Procedure("DONE#XV", DT_VOID, CK_BUILTIN, {{SK_VARIABLE, DT_DOUBLE}}), "DONE#XV"},
      {Procedure("HELPER", DT_DOUBLE, CK_BASIC, {{SK_VARIABLE, DT_DOUBLE}}), "HELPER"},
  };
  // These two lines go by position in the list above, so a case inserted before one of them shifts
  // the index. The names are built later, in the loop, and so see the changes.
  cases[1].procedure->container = owner;
  cases[7].procedure->localProc = 1;
  // After the # come the convention, the result and one letter per parameter: FOO#BVIC is BASIC,
  // no result, INTEGER, STRING. A class adds its name and $ in front. A name that already has a #
  // is kept as it is, and a local procedure gets no suffix.
  for (const auto& c : cases) EXPECT_STREQ(c.procedure->DecoratedName(), c.expected);
}

// A procedure of an external library writes a number passed by reference in
// lower case, so that its letters describe the argument block exactly: I, L,
// D values of 2, 4, 8 bytes, i, l, d far addresses of 4 bytes.
TEST_F(SymbolTest, LibraryProceduresMarkNumbersPassedByReference) {
  Symbol* library = Symbol::CreateLibraryEntry(Job().libraryTable, "libc.so.6", 0);
  ASSERT_NE(library, nullptr);
  for (int16_t conv : {CK_CDECL, CK_PASCAL}) {
    ProcedureSymbol* p = Procedure(conv == CK_CDECL ? "CF" : "PF", DT_DOUBLE, conv,
                                   {{SK_VARIABLE, DT_INTEGER},
                                    {SK_VARIABLE, DT_LONG},
                                    {SK_VARIABLE, DT_DOUBLE},
                                    {SK_VARIABLE, DT_INTEGER},
                                    {SK_VARIABLE, DT_STRING}});
    p->library = library->index;
    p->Param(4)->byVal = 1;
    // In CF#CDildIC the second C is the convention's neighbour D, the DOUBLE result, followed by
    // i, l and d for numbers by reference. The fourth parameter is by value and stays I; the
    // STRING stays C although it is passed by reference.
    EXPECT_STREQ(p->DecoratedName(), conv == CK_CDECL ? "CF#CDildIC" : "PF#PDildIC");
  }
  // Without a library (a host command) the letters stay as they are.
  ProcedureSymbol* command = Procedure("CMD", DT_VOID, CK_CDECL, {{SK_VARIABLE, DT_INTEGER}});
  EXPECT_STREQ(command->DecoratedName(), "CMD#CVI");
}

TEST_F(SymbolTest, ParameterBytesByConvention) {
  ProcedureSymbol* basic =
      Procedure("B", DT_VOID, CK_BASIC,
                {{SK_VARIABLE, DT_INTEGER}, {SK_VARIABLE, DT_DOUBLE}, {SK_ARRAY, DT_INTEGER}});
  basic->Param(2)->byVal = 1;  // BASIC passes everything as an address
  // Three addresses of 4 bytes. Counting the DOUBLE by value would give 16.
  EXPECT_EQ(basic->ParamBytes(), 12);

  ProcedureSymbol* pascal = Procedure("P", DT_VOID, CK_PASCAL,
                                      {{SK_VARIABLE, DT_INTEGER},
                                       {SK_VARIABLE, DT_DOUBLE},
                                       {SK_VARIABLE, DT_STRING},
                                       {SK_VARIABLE, DT_FIXSTRING}});
  pascal->Param(1)->byVal = 1;  // 2
  pascal->Param(2)->byVal = 1;  // 8
  pascal->Param(4)->byVal = 1;  // STRING * 5: its stack space, 6
  // An odd length is rounded up to the next even number on the stack, so 5 characters take 6
  // bytes.
  pascal->Param(4)->size = 5;
  const struct {
    uint16_t first, last, expected;
  } cases[] = {{1, 4, 20}, {2, 3, 12}, {4, 4, 6}, {1, 5, 0}, {3, 2, 0}};
  // Both ends are included and count from 1: parameters 2 to 3 take 8 + 4 = 12, with the STRING as
  // an address. A range past the last parameter or in reverse gives 0 and is not cut to fit.
  for (const auto& c : cases) {
    EXPECT_EQ(pascal->ParamBytes(c.first, c.last), c.expected) << c.first << ".." << c.last;
  }
}

TEST_F(SymbolTest, StorageGlobalLocalAndStatic) {
  const uint16_t sizes[] = {2, 8, 6};
  const uint16_t globalOffsets[] = {0, 2, 10};
  // Frame storage grows downwards and the address is the low end of the variable, so its own size
  // is already subtracted: -2, then -2 - 8 = -10, then -16. Module data grows upwards from 0.
  const int16_t frameOffsets[] = {-2, -10, -16};
  SymbolTable* locals = SymbolTable::Create(Job().globalScope, 8);
  for (int i = 0; i < 3; ++i) {
    Symbol* global = Symbol::CreateVariable(Job().globalScope, "G", DT_FIXSTRING, sizes[i]);
    Symbol* local = Symbol::CreateVariable(locals, "L", DT_FIXSTRING, sizes[i]);
    EXPECT_EQ(global->address, globalOffsets[i]);
    EXPECT_EQ(global->mode, STORAGE_DATA);
    // The address field is unsigned, so -2 is held as 0xFFFE and has to be read back as a signed
    // number.
    EXPECT_EQ(int16_t(local->address), frameOffsets[i]);
    EXPECT_EQ(local->mode, STORAGE_FRAME);
  }
  EXPECT_EQ(locals->dataSize, -16);

  // The last argument makes the local static: it goes into module data, behind the 16 bytes of the
  // three globals, and leaves the frame alone.
  Symbol* kept = Symbol::CreateVariable(locals, "S", DT_LONG, 0, true);
  EXPECT_EQ(kept->address, 16);
  EXPECT_EQ(kept->mode, STORAGE_DATA);
  // From here on new locals of this table are static without the argument. T follows the 4 bytes
  // of S, at 20.
  locals->staticLocals = 1;
  Symbol* alsoKept = Symbol::CreateVariable(locals, "T", DT_INTEGER);
  EXPECT_EQ(alsoKept->address, 20);
  EXPECT_EQ(Job().globalScope->dataSize, 22);
  EXPECT_EQ(locals->dataSize, -16);
  delete locals;
}

// Offsets are 16 bits: storage past them would overlap other variables.
TEST_F(SymbolTest, StorageBeyondSixteenBitOffsetsReports1052) {
  Symbol::CreateVariable(Job().globalScope, "BIG", DT_FIXSTRING, 65000);
  EXPECT_TRUE(source.reports.empty());
  // 65000 + 600 is 65600, past the 65536 bytes that a 16-bit offset can reach. The first variable
  // alone still fits.
  Symbol::CreateVariable(Job().globalScope, "MORE", DT_FIXSTRING, 600);
  EXPECT_EQ(source.reports, (std::vector<Diagnostic>{{1052, ""}}));

  source.reports.clear();
  SymbolTable* locals = SymbolTable::Create(Job().globalScope, 8);
  Symbol::CreateVariable(locals, "L", DT_FIXSTRING, 32768);  // down to -32768: still fits
  EXPECT_TRUE(source.reports.empty());
  // Two more bytes would lead to -32770, below the lowest signed 16-bit offset.
  Symbol::CreateVariable(locals, "M", DT_INTEGER);
  EXPECT_EQ(source.reports, (std::vector<Diagnostic>{{1052, ""}}));
  delete locals;
}

TEST_F(SymbolTest, SizesFollowTheKindAndType) {
  const struct {
    Symbol* symbol;
    uint16_t size;
    int16_t type;
  } cases[] = {
      {Symbol::CreateVariable(Job().globalScope, "I", DT_INTEGER), 2, DT_INTEGER},
      {Symbol::CreateVariable(Job().globalScope, "L", DT_LONG), 4, DT_LONG},
      {Symbol::CreateVariable(Job().globalScope, "D", DT_DOUBLE), 8, DT_DOUBLE},
      {Symbol::CreateVariable(Job().globalScope, "S", DT_STRING), 6, DT_STRING},
      {Symbol::CreateVariable(Job().globalScope, "F", DT_FIXSTRING, 12), 12, DT_FIXSTRING},
      {Symbol::CreateVariable(Job().globalScope, "V", DT_VOID), 8, DT_DOUBLE},  // DEFtype
      {ArraySymbol::Create(Job().globalScope, "A", DT_DOUBLE), 4, DT_DOUBLE},
      {ConstantSymbol::Create(Job().globalScope, "C"), 0, DT_DOUBLE},
      {ProcedureSymbol::Create(Job().globalScope, "SUBR", DT_VOID), 0, DT_VOID},
  };
  // DT_VOID shows the difference between kinds: a variable takes the DEFtype, DOUBLE with 8 bytes,
  // while a procedure keeps DT_VOID. A constant has a type but no storage, and an array takes 4
  // bytes.
  for (const auto& c : cases) {
    EXPECT_EQ(c.symbol->size, c.size) << c.symbol->name;
    EXPECT_EQ(c.symbol->dataType, c.type) << c.symbol->name;
  }
}

TEST_F(SymbolTest, TemporariesAreMadeUniqueProceduresAreNot) {
  // Six symbols go first, so the temporary becomes the seventh. Its number is padded to five
  // digits, which turns @T into @T00007.
  for (int i = 0; i < 6; ++i) Symbol::CreateVariable(Job().globalScope, "X", DT_INTEGER);
  Symbol* temporary = Symbol::CreateVariable(Job().globalScope, "@T", DT_STRING);
  EXPECT_STREQ(temporary->name, "@T00007");
  EXPECT_EQ(temporary->nameLength, 7);
  // A procedure keeps its name even with a leading @, since its calls are matched by that name.
  ProcedureSymbol* helper = ProcedureSymbol::Create(Job().globalScope, "@X", DT_VOID);
  EXPECT_STREQ(helper->name, "@X");
}

TEST_F(SymbolTest, BorrowedNamesKeepThePointer) {
  // Static, because a borrowed name has to last at least as long as the symbol that points to it.
  static const char tableName[] = "LEFT";
  Job().borrowNames = true;
  ProcedureSymbol* borrowed = ProcedureSymbol::Create(Job().globalScope, tableName, DT_FIXSTRING);
  Job().borrowNames = false;
  Symbol* copied = Symbol::CreateVariable(Job().globalScope, tableName, DT_INTEGER);
  EXPECT_EQ(borrowed->name, tableName);
  EXPECT_TRUE(borrowed->nameBorrowed);
  EXPECT_NE(copied->name, tableName);
  // Renaming must give the symbol a name of its own and leave the borrowed characters untouched,
  // as the last check confirms.
  borrowed->Rename("RIGHT");
  EXPECT_STREQ(borrowed->name, "RIGHT");
  EXPECT_FALSE(borrowed->nameBorrowed);
  EXPECT_STREQ(tableName, "LEFT");
}

// 0 ends the names section and 0xFFFF is the module's own name: serials
// skip both when the process-wide counter wraps.
TEST_F(SymbolTest, SerialsRunOnAndSkipReservedValues) {
  uint16_t saved = Memory().serialCounter;
  // The counter holds the last serial given out. From 0xFFFD the next is 0xFFFE; then 0xFFFF and 0
  // are skipped, and counting goes on with 1 and 2.
  Memory().serialCounter = 0xFFFD;
  Symbol* a = Symbol::CreateVariable(Job().globalScope, "A", DT_INTEGER);
  Symbol* b = Symbol::CreateVariable(Job().globalScope, "B", DT_INTEGER);
  Symbol* c = Symbol::CreateVariable(Job().globalScope, "C", DT_INTEGER);
  EXPECT_EQ(a->serial, 0xFFFE);
  EXPECT_EQ(b->serial, 1);
  EXPECT_EQ(c->serial, 2);
  // The counter outlives this test, so the old value is put back. EXPECT lets the test go on after
  // a failure, so this line is still reached.
  Memory().serialCounter = saved;
}

TEST_F(SymbolTest, CallsBeforeTheDefinitionArePatchedByIt) {
  CodeEmitter emitter(2048);
  ProcedureSymbol* procedure = ProcedureSymbol::Create(Job().globalScope, "LATER", DT_VOID);
  // The first CALL would lie at address 0, the end of every chain.
  emitter.Emit(OP_CALL, procedure->CallTarget(emitter), 4, AM_IMMCODE);
  // CallTarget runs before Emit writes the call, so it can still add the NOP that moves the first
  // call from 0 to 6. This second call, at 12, carries the link back to it until the entry is
  // known.
  emitter.Emit(OP_CALL, procedure->CallTarget(emitter), 4, AM_IMMCODE);
  emitter.Emit(OP_JMP, 0, AM_IMMCODE);
  uint16_t entry = emitter.CodeLength();
  // Writes the entry address, 24, into both waiting calls. The call after it stands at 24 itself
  // and gets the address straight from CallTarget.
  procedure->DefineEntry(emitter);
  emitter.Emit(OP_CALL, procedure->CallTarget(emitter), 4, AM_IMMCODE);

  EXPECT_EQ(InstructionAt(emitter, 0).opcode, OP_NOP);
  // Address 18 is left out because the JMP stands there; it is not part of the chain.
  for (uint16_t at : {6, 12, 24}) {
    EXPECT_EQ(InstructionAt(emitter, at).opcode, OP_CALL) << at;
    EXPECT_EQ(InstructionAt(emitter, at).operandA, entry) << at;
  }
  EXPECT_EQ(procedure->state, PROC_DEFINED);
  EXPECT_EQ(procedure->address, entry);
  EXPECT_TRUE(source.reports.empty());
}

}  // namespace
