// The image builder on symbol tables and code filled by hand: the module
// block is checked byte for byte (header, records, names), and the result
// must pass the loader.
#include "compiler/codegen/image_builder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/module_view.h"
#include "common/opcodes.h"
#include "host/loader/loader.h"
#include "platform/charset.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/support/image_builder.h"

namespace mirel::test {
namespace {

using Bytes8 = std::vector<uint8_t>;

// Little-endian pieces of an expected record.
void word(Bytes8& out, uint16_t value) {
  // Low byte first on any host: 0x0101 gives 01 01, 16384 (0x4000) gives 00 40.
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}
// The six bytes that open every record built here. The length covers the record's fixed part
// including these six bytes, so callers pass 6 plus whatever they append, as in 10 for an area
// record.
Bytes8 head(uint16_t serial, uint16_t owner, uint8_t length, char kind) {
  Bytes8 out;
  word(out, serial);
  word(out, owner);
  out.push_back(length);
  out.push_back(uint8_t(kind));
  return out;
}
// An area record is 6 + 2 + 2 = 10 bytes. In the tests below field6 carries the size of the area
// in bytes: 34 for a data area holding 34 bytes of variables, 6 for code of one instruction.
Bytes8 area(uint16_t serial, char kind, uint16_t field6, uint16_t field8 = 0) {
  Bytes8 out = head(serial, 0, 10, kind);
  word(out, field6);
  word(out, field8);
  return out;
}
// Uses the owner's serial in both the serial and the owner field. The length byte stays 10 however
// many entries follow; their number goes into the word at offset 6, and each entry adds 4 bytes.
// Five entries therefore make a record of 30 bytes whose length byte still says 10.
Bytes8 cleanup(uint16_t owner, uint16_t mode, const std::vector<CleanupEntry>& entries) {
  Bytes8 out = head(owner, owner, 10, 'i');
  word(out, uint16_t(entries.size()));
  word(out, mode);
  for (const CleanupEntry& e : entries) {
    word(out, e.offset);
    word(out, e.kind);
  }
  return out;
}
// Size and address are taken from the symbol, so a test must call this after the build if the
// address is assigned there. The type is passed in because the recorded type can depend on how the
// variable is used, as with RECORD_POINTER_TYPE for pointers to records.
Bytes8 variable(const Symbol& s, uint16_t owner, uint8_t type, uint16_t typeDef = 0) {
  Bytes8 out = head(s.serial, owner, 14, 'V');
  word(out, s.size);
  word(out, s.address);
  word(out, typeDef);
  out.push_back(type);
  out.push_back('U');
  return out;
}
// The owner field is used for another purpose here: it holds the serial of the base class, or 0
// when there is none. Members point back to the definition through their own owner field.
Bytes8 definition(const Symbol& s, char kind, uint16_t other, uint16_t size) {
  Bytes8 out = head(s.serial, other, 8, kind);
  word(out, size);
  return out;
}
// The meaning of address depends on the kind: for 'P' and 'L' it is the entry offset in the code,
// for 'X' it is the link index. The classSerial is nonzero for methods. The fields add up to 20
// bytes, the length given to head.
Bytes8 procedure(const Symbol& s, uint16_t owner, char kind, uint16_t address,
                 uint16_t classSerial = 0) {
  Bytes8 out = head(s.serial, owner, 20, kind);
  word(out, 0);  // parameter bytes
  word(out, address);
  word(out, classSerial);
  out.push_back(DT_VOID);
  out.push_back('U');
  word(out, 0);         // library
  word(out, 0);         // declNumber
  out.push_back(0xFF);  // no slot
  out.push_back(CK_BASIC);
  return out;
}
// Serial 0xFFFF is also the id under which the names section stores the module name.
const Bytes8 MODULE_RECORD = head(0xFFFF, 0, 6, 'M');
const Bytes8 END_RECORD = head(0, 0, 6, 0);

// Every record of the block, each with its whole extent, the end record last.
std::vector<Bytes8> recordsOf(const MODULEVIEW& view) {
  std::vector<Bytes8> out;
  const unsigned char* p = view.records();
  uint32_t at = 0;
  // A whole six-byte head must remain before the length at offset 4 and the kind at offset 5 may
  // be read.
  while (at + 6 <= view.recordsSize()) {
    uint32_t extent = p[at + 4];
    // The length byte of an 'i' record leaves out its entries, so stepping by it alone would land
    // on the first entry instead of the next record. With one entry the step is 10 + 4 = 14.
    if (p[at + 5] == 'i') extent += 4u * load<uint16_t>(p + at + 6);
    out.emplace_back(p + at, p + at + extent);
    // Tested after the record is stored, so that the end record appears in the result and the
    // expected lists can name it.
    if (p[at + 5] == 0) break;
    at += extent;
  }
  return out;
}

using NameList = std::vector<std::pair<uint16_t, std::string>>;

// The names section entry by entry, checking each length byte.
NameList namesOf(const MODULEVIEW& view) {
  NameList out;
  const unsigned char* p = view.names();
  uint32_t at = 0;
  for (;;) {
    uint16_t id = load<uint16_t>(p + at);
    // An id of 0 ends the list, but not in first place: there it is read as an entry, so the
    // result holds at least one name.
    if (id == 0 && !out.empty()) break;
    uint8_t length = p[at + 2];
    std::string name(reinterpret_cast<const char*>(p + at + 3));
    // The length byte counts the closing zero too: "T.BAS" has five characters and is stored with
    // 6.
    EXPECT_EQ(length, name.size() + 1) << name;
    out.emplace_back(id, name);
    // Two bytes of id and one of length precede the text; the closing zero is already part of
    // length.
    at += 3 + length;
  }
  // Here at stands on the terminator word, so two more bytes must reach the exact end of the
  // section.
  EXPECT_EQ(at + 2, view.namesSize()) << "the 0 terminator ends the block";
  return out;
}

// Fixture that plays one compilation by hand: a test fills the symbol tables of Job() and emits
// code into emitter, then Build turns both into an image. The expected records are compared after
// Build, because serials, addresses and patched operands are read from the same symbols and code
// afterwards.
class ImageBuild : public CodegenTest {
 protected:
  void SetUp() override {
    CodegenTest::SetUp();
    Job().errorCount = 0;
    emitter = std::make_unique<CodeEmitter>(2048, &source);
  }
  void TearDown() override {
    // The emitter was created with a pointer to source, so it goes before the base fixture is
    // taken down.
    emitter.reset();
    CodegenTest::TearDown();
  }
  // Fresh tables and emitter, as for the next compilation.
  void NextCompilation() {
    // Symbols and code of the previous round must not be used after this. Images already built are
    // separate and stay usable, which the tests with two builds rely on. The pair keeps set-up and
    // tear-down balanced for the framework's own final TearDown.
    TearDown();
    SetUp();
  }
  // Passing no image asks for a new one, which the returned ImagePtr then owns. To rebuild into an
  // existing image, call BuildImage directly; wrapping its result here would give the image a
  // second owner.
  ImagePtr Build(const char* name = "T.BAS") {
    return ImagePtr(BuildImage(name, 16384, nullptr, emitter.get()));
  }
  uint16_t EmitCall(ProcedureSymbol& target) {
    uint16_t operand = target.CallTarget(*emitter);
    // Taken before Emit, so it is the offset at which the call starts. Tests use it to look up the
    // operand again once the build has settled the final target.
    uint16_t at = emitter->CodeLength();
    emitter->Emit(OP_CALL, operand, 0, AM_IMMCODE);
    return at;
  }
  // Serial of the compiler-made area symbols DATA@ and CODE@.
  uint16_t SerialOf(const char* name) {
    // The area symbols are stored as constants of type DOUBLE, and the lookup must ask for exactly
    // that. The tests call this after Build; a missing symbol gives 0.
    Symbol* s = Job().globalScope->Find(name, DT_DOUBLE, SK_CONSTANT);
    return s ? s->serial : 0;
  }
  static bool Loads(PROGRAMIMAGE* const* images, int count) {
    LoadError error;
    LoadedProgram* program = loadProgram(images, count, nullptr, nullptr, error);
    EXPECT_EQ(error.code, ERR_NONE) << error.argument;
    unloadProgram(program);
    return program != nullptr;
  }

  std::unique_ptr<CodeEmitter> emitter;
};

TEST_F(ImageBuild, ProgramWithoutSymbolsHasOnlyTheAreaRecords) {
  emitter->Emit(OP_END, 0u, AM_IMM);
  ImagePtr image = Build();
  ASSERT_TRUE(image);
  const ImageHeader& h = image->header;
  EXPECT_EQ(std::string(h.magic, 4), "MRM0");
  EXPECT_EQ(h.version, 0x0101);
  // The low seven bits carry the character set; bit 0x80 is the main program flag and must be
  // clear here.
  EXPECT_EQ(h.imageAttr, corekit::systemCharset() & 0x7F);
  EXPECT_EQ(h.procCount, 0);
  EXPECT_EQ(h.procNamesSize, 0);
  EXPECT_STREQ(image->sourceName, "T.BAS");
  EXPECT_EQ(h.sourceNameSize, 5);

  const MODULEVIEW& view = *image->module;
  ASSERT_TRUE(view.checkStructure());
  uint16_t data = SerialOf("DATA@"), code = SerialOf("CODE@");
  Bytes8 header;
  // Twelve words make the 24-byte header. The fourth is the total: header 24, code 6, constants 2,
  // records 42, names 29, together 103. The last four are the section offsets: code at 24,
  // constants at 24 + 6 = 30, records at 32, names at 32 + 42 = 74.
  for (uint16_t w : {0x4D42, 0x21, 0x0101, 24 + 6 + 2 + 42 + 29, 0, 16384, 0, 0, 24, 30, 32, 74})
    word(header, uint16_t(w));
  EXPECT_EQ(Bytes(view.block(), 24), header);
  EXPECT_EQ(view.blockBytes(), view.totalSize());
  // Without constants the pool still takes two zero bytes.
  EXPECT_EQ(Bytes(view.constants(), 2), (Bytes8{0, 0}));
  // The data area gets its cleanup record even with nothing to clean up. Sizes: 6 + 10 + 10 + 10 +
  // 6 = 42, the records part of the total above.
  EXPECT_EQ(recordsOf(view),
            (std::vector<Bytes8>{MODULE_RECORD, area(data, 'd', 0), cleanup(data, 0, {}),
                                 area(code, 'c', 6), END_RECORD}));
  // Three entries of 2 + 1 + 6 = 9 bytes and the two-byte terminator give 29.
  Bytes8 names;
  word(names, 0xFFFF);
  names.push_back(6);
  for (char c : std::string("T.BAS")) names.push_back(uint8_t(c));
  names.push_back(0);
  for (auto [serial, text] : {std::pair{data, "DATA@"}, std::pair{code, "CODE@"}}) {
    word(names, serial);
    names.push_back(6);
    for (const char* c = text; *c; ++c) names.push_back(uint8_t(*c));
    names.push_back(0);
  }
  word(names, 0);
  EXPECT_EQ(Bytes(view.names(), view.namesSize()), names);

  PROGRAMIMAGE* list[] = {image.get()};
  EXPECT_TRUE(Loads(list, 1));
}

TEST_F(ImageBuild, MainProgramFlagSetsTheAttributeBit) {
  struct Case {
    uint16_t flags;
    uint8_t attrBit;
  };
  for (Case c : {Case{0, 0}, Case{0x100, 0x80}}) {
    // Flags are added to the emitter, so each case needs a new one, or the bit of one case would
    // reach the next.
    NextCompilation();
    emitter->AddImageFlags(c.flags);
    emitter->Emit(OP_END, 0u, AM_IMM);
    ImagePtr image = Build();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->header.imageAttr & 0x80, c.attrBit) << c.flags;
    // 0x21 is present in the module flags without any request; added flags are combined with it.
    EXPECT_EQ(image->module->flags(), 0x21 | c.flags);
  }
}

TEST_F(ImageBuild, ModuleVariablesDefinitionsAndTheirCleanupList) {
  // Three definitions: class B, record type T with one INTEGER member, and class K derived from B.
  // Their creation order is the order of their records below.
  auto* base = RecordSymbol::CreateDefinition(Job().typeTable, "B");
  base->isClass = 1;
  auto* type = RecordSymbol::CreateDefinition(Job().typeTable, "T");
  Symbol* member = Symbol::CreateVariable(type->members, "X", DT_INTEGER);
  member->container = type;
  type->size = 2;
  auto* cls = RecordSymbol::CreateDefinition(Job().typeTable, "K");
  cls->isClass = 1;
  cls->baseClass = base;

  // Expected layout of the module data: A at 0 (2 bytes), S at 2 (6), ARR at 8 (4), R at 12, O at
  // 16 and OP at 20 (4 each), F at 24 (10), which ends at 34. The offsets in the cleanup list
  // follow from this.
  Symbol* a = Symbol::CreateVariable(Job().globalScope, "A", DT_INTEGER);
  Symbol* s = Symbol::CreateVariable(Job().globalScope, "S", DT_STRING);
  auto* arr = ArraySymbol::Create(Job().globalScope, "ARR", DT_DOUBLE);
  auto* rec = RecordSymbol::CreateVariable(Job().globalScope, "R", type, 4);
  rec->isPointer = 1;
  auto* obj = RecordSymbol::CreateVariable(Job().globalScope, "O", cls, 4);
  auto* objPtr = RecordSymbol::CreateVariable(Job().globalScope, "OP", cls, 4);
  objPtr->isPointer = 1;
  Symbol* fix = Symbol::CreateVariable(Job().globalScope, "F", DT_FIXSTRING, 10);
  ConstantSymbol::Create(Job().globalScope, "C");  // constants get no record
  emitter->Emit(OP_END, 0u, AM_IMM);

  ImagePtr image = Build();
  ASSERT_TRUE(image);
  const MODULEVIEW& view = *image->module;
  ASSERT_TRUE(view.checkStructure());
  uint16_t data = SerialOf("DATA@"), code = SerialOf("CODE@");
  EXPECT_EQ(view.dataSize(), 34);
  // Definitions come first, with members directly after their type, then the data area with its
  // variables and cleanup list, then the code area. The cleanup list has five entries for seven
  // variables: the INTEGER and the fixed-length string need none. R, O and OP get the different
  // kinds 'B', 'C' and 'D', which tell a record pointer, a class object and a pointer to a class
  // object apart.
  EXPECT_EQ(recordsOf(view),
            (std::vector<Bytes8>{
                MODULE_RECORD,
                definition(*base, 'C', 0, 0),
                definition(*type, 'T', 0, 2),
                variable(*member, type->serial, DT_INTEGER),
                definition(*cls, 'C', base->serial, 0),  // a class keeps its base class
                area(data, 'd', 34),
                variable(*a, data, DT_INTEGER),
                variable(*s, data, DT_STRING),
                [&] {
                  // An array record has the fields of a variable record, here size 4 and address
                  // 8, plus a closing word, so its length is 16 instead of 14.
                  Bytes8 r = head(arr->serial, data, 16, 'A');
                  for (uint16_t w : {4, 8, 0}) word(r, uint16_t(w));
                  r.push_back(DT_DOUBLE);
                  r.push_back('U');
                  word(r, 0);
                  return r;
                }(),
                variable(*rec, data, RECORD_POINTER_TYPE, type->serial),
                variable(*obj, data, DT_POINTER, cls->serial),
                variable(*objPtr, data, RECORD_POINTER_TYPE, cls->serial),
                variable(*fix, data, DT_FIXSTRING),
                cleanup(data, 0, {{2, 'S'}, {8, 'A'}, {12, 'B'}, {16, 'C'}, {20, 'D'}}),
                area(code, 'c', 6),
                END_RECORD,
            }));
  // The order differs from the records: DATA@ and CODE@ come last, after all the variables, though
  // their records stand before or after them.
  EXPECT_EQ(namesOf(view), (NameList{{0xFFFF, "T.BAS"},
                                     {base->serial, "B"},
                                     {type->serial, "T"},
                                     {member->serial, "X"},
                                     {cls->serial, "K"},
                                     {a->serial, "A"},
                                     {s->serial, "S"},
                                     {arr->serial, "ARR"},
                                     {rec->serial, "R"},
                                     {obj->serial, "O"},
                                     {objPtr->serial, "OP"},
                                     {fix->serial, "F"},
                                     {data, "DATA@"},
                                     {code, "CODE@"}}));
  // The described mark must be clear on the symbols once the build is over.
  for (const Symbol* sym : {static_cast<const Symbol*>(type), static_cast<const Symbol*>(member),
                            static_cast<const Symbol*>(a), static_cast<const Symbol*>(arr)})
    EXPECT_EQ(sym->described, 0) << sym->name;

  PROGRAMIMAGE* list[] = {image.get()};
  EXPECT_TRUE(Loads(list, 1));
}

TEST_F(ImageBuild, ProceduresGetLinkIndicesRecordsAndNames) {
  Symbol* g = Symbol::CreateVariable(Job().globalScope, "G", DT_INTEGER);
  auto* aExt = ProcedureSymbol::Create(Job().globalScope, "AEXT", DT_VOID);
  auto* bExt = ProcedureSymbol::Create(Job().globalScope, "BEXT", DT_VOID);
  auto* def = ProcedureSymbol::Create(Job().globalScope, "DEF", DT_VOID);
  auto* loc = ProcedureSymbol::Create(Job().globalScope, "LOC", DT_VOID);
  loc->localProc = 1;
  ProcedureSymbol::Create(Job().globalScope, "UNUSED", DT_VOID);  // declared, never called
  // The last argument makes SS a STATIC variable: it is placed in the module data after G, at
  // offset 2, yet its record is owned by DEF and its name becomes SS@DEF.
  Symbol* keep = Symbol::CreateVariable(def->locals, "SS", DT_STRING, 0, true);
  Symbol* frame = Symbol::CreateVariable(def->locals, "L", DT_INTEGER);
  auto* cls = RecordSymbol::CreateDefinition(Job().typeTable, "K");
  cls->isClass = 1;
  // The container ties the method to its class; it shows up as the class serial in the 'X' record
  // and as the prefix in K$M#BV.
  auto* method = ProcedureSymbol::Create(cls->members, "M", DT_VOID);
  method->container = cls;

  // Calls in another order than the table's: link indices follow the table.
  uint16_t b1 = EmitCall(*bExt);
  uint16_t a1 = EmitCall(*aExt);
  uint16_t d1 = EmitCall(*def);
  uint16_t m1 = EmitCall(*method);
  uint16_t a2 = EmitCall(*aExt);
  emitter->Emit(OP_END, 0u, AM_IMM);
  // The entry is the current end of the code, so it must be defined after the main code and right
  // before the procedure's own instructions. DEF has already been called above, which makes d1 a
  // forward call.
  def->DefineEntry(*emitter);
  uint16_t defEntry = def->address;
  emitter->Emit(OP_RET, 0u, AM_IMM);
  loc->DefineEntry(*emitter);
  uint16_t locEntry = loc->address;
  emitter->Emit(OP_RET, 0u, AM_IMM);

  ImagePtr image = Build();
  ASSERT_TRUE(image);
  EXPECT_TRUE(source.reports.empty());
  struct Call {
    uint16_t at, operand;
  };
  // An external call ends up with operand 2 * index + 1: AEXT has index 0 and gets 1, BEXT index 1
  // gets 3, M index 2 gets 5. A call to a procedure of this module gets its entry offset instead.
  for (Call c : {Call{a1, 1}, Call{a2, 1}, Call{b1, 3}, Call{m1, 5}, Call{d1, defEntry}})
    EXPECT_EQ(InstructionAt(*emitter, c.at).operandA, c.operand) << c.at;

  const MODULEVIEW& view = *image->module;
  ASSERT_TRUE(view.checkStructure());
  EXPECT_EQ(load<uint16_t>(view.code() + a1), 1) << "the block holds the patched code";
  uint16_t data = SerialOf("DATA@"), code = SerialOf("CODE@");
  // UNUSED has no record, as nothing calls it. The 'X' records hold the plain indices 0, 1 and 2,
  // not the operands, and the method follows the global procedures.
  EXPECT_EQ(recordsOf(view),
            (std::vector<Bytes8>{
                MODULE_RECORD,
                definition(*cls, 'C', 0, 0),
                area(data, 'd', 8),
                variable(*g, data, DT_INTEGER),
                cleanup(data, 0, {{2, 'S'}}),  // the STATIC string of DEF lives in the module data
                area(code, 'c', emitter->CodeLength()),
                procedure(*aExt, code, 'X', 0),
                procedure(*bExt, code, 'X', 1),
                procedure(*def, code, 'P', defEntry),
                variable(*keep, def->serial, DT_STRING),
                variable(*frame, def->serial, DT_INTEGER),
                procedure(*loc, code, 'L', locEntry),
                procedure(*method, code, 'X', 2, cls->serial),
                END_RECORD,
            }));
  // The module's own LOC keeps its bare name, while the other procedures carry a decoration. The
  // method's name stands right after its class, although its record comes last.
  EXPECT_EQ(namesOf(view), (NameList{{0xFFFF, "T.BAS"},
                                     {cls->serial, "K"},
                                     {method->serial, "K$M#BV"},
                                     {g->serial, "G"},
                                     {aExt->serial, "AEXT#BV"},
                                     {bExt->serial, "BEXT#BV"},
                                     {def->serial, "DEF#BV"},
                                     {keep->serial, "SS@DEF"},
                                     {frame->serial, "L"},
                                     {loc->serial, "LOC"},
                                     {data, "DATA@"},
                                     {code, "CODE@"}}));
  // Only the 'P' record counts: not 'L', not 'X'.
  EXPECT_EQ(image->header.procCount, 1);
  // Entries here differ from the names section: no id and no closing zero, and the length byte
  // counts just the six characters.
  EXPECT_EQ(Bytes(image->procNames, image->header.procNamesSize),
            (Bytes8{6, 'D', 'E', 'F', '#', 'B', 'V'}));
}

TEST_F(ImageBuild, CommonZonesAndLibrariesGetTheirRecords) {
  // The last argument decides the record kind: 0 gives 'D' for LIBA, 1 gives 'Y' for LIBB.
  Symbol* libA = Symbol::CreateLibraryEntry(Job().libraryTable, "LIBA", 0);
  Symbol* libB = Symbol::CreateLibraryEntry(Job().libraryTable, "LIBB", 1);
  // Named by the LIBRARY metacommand; LIBC only by declarations never called.
  libA->namedByLibrary = libB->namedByLibrary = 1;
  Symbol::CreateLibraryEntry(Job().libraryTable, "LIBC", 0);
  CommonZone* zone = CommonZone::Create(Job().globalScope, "Z");
  Symbol* q = Symbol::CreateVariable(zone->members, "Q", DT_DOUBLE);
  Symbol* t = Symbol::CreateVariable(zone->members, "T", DT_STRING);
  emitter->Emit(OP_END, 0u, AM_IMM);

  ImagePtr image = Build();
  ASSERT_TRUE(image);
  const MODULEVIEW& view = *image->module;
  ASSERT_TRUE(view.checkStructure());
  uint16_t data = SerialOf("DATA@"), code = SerialOf("CODE@");
  Bytes8 zoneRecord = head(zone->serial, 0, 10, 'z');
  // Zone size: 8 bytes for the DOUBLE and 6 for the string. The word after it, 1, is the number
  // that the zone's cleanup record repeats as its mode and by which cleanupList finds it.
  word(zoneRecord, 14);
  word(zoneRecord, 1);
  // Zone variables take no room in the module data, so the data area stays at size 0 with an empty
  // list, and T is cleaned up at offset 8 of the zone.
  EXPECT_EQ(recordsOf(view), (std::vector<Bytes8>{
                                 MODULE_RECORD,
                                 head(libA->serial, 0, 6, 'D'),
                                 head(libB->serial, 0, 6, 'Y'),
                                 area(data, 'd', 0),
                                 cleanup(data, 0, {}),
                                 zoneRecord,
                                 variable(*q, zone->serial, DT_DOUBLE),
                                 variable(*t, zone->serial, DT_STRING),
                                 cleanup(zone->serial, 1, {{8, 'S'}}),
                                 area(code, 'c', 6),
                                 END_RECORD,
                             }));
  EXPECT_EQ(namesOf(view), (NameList{{0xFFFF, "T.BAS"},
                                     {libA->serial, "LIBA"},
                                     {libB->serial, "LIBB"},
                                     {zone->serial, "Z"},
                                     {q->serial, "Q"},
                                     {t->serial, "T"},
                                     {data, "DATA@"},
                                     {code, "CODE@"}}));
  CleanupList list = view.cleanupList(1);
  ASSERT_TRUE(list);
  EXPECT_EQ(list[0].kind, 'S');
  // The record stores a count of one entry; the list read through the view is closed by CLEAN_END
  // after it.
  EXPECT_EQ(list[1].kind, CLEAN_END);
}

TEST_F(ImageBuild, NamesTooLongForTheirLengthByteAreCut) {
  // The module name keeps its end, where the file name is; a qualified
  // STATIC name is cut at its end.
  std::string path = std::string(300, 'D') + "/PROG.BAS";
  std::string longName(250, 'V');
  auto* proc = ProcedureSymbol::Create(Job().globalScope, "PROC", DT_VOID);
  Symbol* keep = Symbol::CreateVariable(proc->locals, longName.c_str(), DT_INTEGER, 0, true);
  emitter->Emit(OP_END, 0u, AM_IMM);
  proc->DefineEntry(*emitter);
  emitter->Emit(OP_RET, 0u, AM_IMM);
  ImagePtr image = Build(path.c_str());
  ASSERT_TRUE(image);
  const MODULEVIEW& view = *image->module;
  ASSERT_TRUE(view.checkStructure());
  // The length byte includes the closing zero, so 255 leaves 254 characters. The path has 300 + 9
  // = 309, and its first 55 are dropped.
  EXPECT_EQ(std::string(view.moduleName()), path.substr(path.size() - 254));
  // 250 letters and "@PROC" make 255 characters, one too many, so the stored name ends in "@PRO".
  EXPECT_EQ(std::string(view.nameOf(int16_t(keep->serial))), (longName + "@PROC").substr(0, 254));
  EXPECT_STREQ(image->sourceName, path.c_str()) << "the image keeps the whole name";
  namesOf(view);  // every length byte matches its name
}

TEST_F(ImageBuild, ModuleBlockAboveTheLimitFailsWith1052) {
  // A program without symbols has 42 bytes of records and, named "T", 25 of
  // names: code and pool may fill the rest up to 65280 bytes.
  constexpr uint32_t room = 65280 - 24 - 42 - 25 - 2;
  // The two cases sit on either side of the limit: room is 65187 bytes of code, after taking off
  // the header, records, names and the two-byte constant pool.
  struct Case {
    uint32_t codeBytes;
    bool fits;
  };
  for (Case c : {Case{room, true}, Case{room + 1, false}}) {
    NextCompilation();
    emitter = std::make_unique<CodeEmitter>(16, &source);
    // Just the number of bytes matters here; this code is never loaded or run.
    ASSERT_TRUE(emitter->Code().Append(nullptr, c.codeBytes));
    ImagePtr image = Build("T");
    EXPECT_EQ(bool(image), c.fits) << c.codeBytes;
    if (c.fits) {
      EXPECT_EQ(image->module->totalSize(), 65280);
      EXPECT_TRUE(image->module->checkStructure());
      EXPECT_TRUE(source.reports.empty());
    } else {
      // Exactly one report is expected, and the null image is the sign of failure to the caller.
      EXPECT_EQ(source.reports, (std::vector<Diagnostic>{{1052, ""}}));
    }
  }
}

TEST_F(ImageBuild, GivenImageGetsANewModuleAndKeepsTheRest) {
  emitter->Emit(OP_END, 0u, AM_IMM);
  ImagePtr image = Build("FIRST.BAS");
  ASSERT_TRUE(image);
  // Kept for comparing addresses; it is not followed after the rebuild.
  MODULEVIEW* first = image->module;
  image->header.procCount = 7;  // a given image keeps its header fields

  NextCompilation();
  emitter->Emit(OP_NOP, 0u, AM_IMM);
  emitter->Emit(OP_END, 0u, AM_IMM);
  // Called directly because image still owns the object; the function must hand back the same
  // pointer.
  ASSERT_EQ(BuildImage("", 16384, image.get(), emitter.get()), image.get());
  ASSERT_NE(image->module, first);
  // Two instructions of six bytes each, which shows that the module holds the new code.
  EXPECT_EQ(image->module->codeSize(), 12);
  EXPECT_STREQ(image->module->moduleName(), "FIRST.BAS");
  EXPECT_STREQ(image->sourceName, "FIRST.BAS");
  EXPECT_EQ(image->header.procCount, 7);

  // Too large: the given image stays as it was.
  NextCompilation();
  emitter = std::make_unique<CodeEmitter>(16, &source);
  MODULEVIEW* second = image->module;
  // The code alone fills the whole limit, so with the header added the block cannot fit.
  ASSERT_TRUE(emitter->Code().Append(nullptr, 65280));
  EXPECT_EQ(BuildImage("", 16384, image.get(), emitter.get()), nullptr);
  // The null result concerns the build alone: the image keeps the module of the last successful
  // build.
  EXPECT_EQ(image->module, second);
}

TEST_F(ImageBuild, LoaderLinksACallIntoAnotherModuleByItsDecoratedName) {
  auto* callee = ProcedureSymbol::Create(Job().globalScope, "WORK", DT_VOID);
  emitter->Emit(OP_END, 0u, AM_IMM);
  callee->DefineEntry(*emitter);
  emitter->Emit(OP_RET, 0u, AM_IMM);
  ImagePtr provider = Build("PROVIDER.BAS");
  ASSERT_TRUE(provider);

  NextCompilation();
  // A new symbol in new tables: nothing but the name and the signature connects it with the WORK
  // of the provider.
  auto* call = ProcedureSymbol::Create(Job().globalScope, "WORK", DT_VOID);
  EmitCall(*call);
  emitter->Emit(OP_END, 0u, AM_IMM);
  ImagePtr caller = Build("CALLER.BAS");
  ASSERT_TRUE(caller);
  // WORK is the one external called here, so it has link index 0.
  const unsigned char* x = caller->module->externalAt(0);
  ASSERT_NE(x, nullptr);
  EXPECT_STREQ(caller->module->nameOf(recordSerial(x)), "WORK#BV");

  // The caller stands first, so its external has to be matched with a module later in the list.
  PROGRAMIMAGE* list[] = {caller.get(), provider.get()};
  EXPECT_TRUE(Loads(list, 2));
}

}  // namespace
}  // namespace mirel::test
