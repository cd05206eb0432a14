/*
 * Checks loadProgram() and unloadProgram() on module images built in memory, by looking at the
 * machine records, link tables and errors that come out. One group damages the bytes of a good
 * sample block and expects a refusal that leaves no far block behind. The other tests build small
 * modules with ImageBuilder and load them through Loaded, which keeps the images alive until the
 * program is unloaded. Where linking matters, a resolver defined here answers the loader's
 * questions, and FakeResolver also records them in order. Tests of release compare far-memory
 * counts taken before and after.
 */
#include "host/loader/loader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/far_memory.h"
#include "runtime/values/mrstring.h"
#include "tests/host/sample_module.h"

namespace mirel::test {
namespace {

using corekit::FarPtr;

// Loads images, owning both the images and the result.
struct Loaded {
  // ImagePtr takes over the raw pointers before the load starts, so the images are released after
  // a failed load too.
  std::vector<ImagePtr> images;
  LoadedProgram* program = nullptr;
  // Tests of refused loads read this after the constructor, when program is null.
  LoadError error;

  explicit Loaded(std::vector<PROGRAMIMAGE*> list, LinkResolver* resolver = nullptr,
                  HOSTLINK* hostLink = nullptr) {
    for (PROGRAMIMAGE* image : list) images.emplace_back(image);
    program = loadProgram(list.data(), int(list.size()), resolver, hostLink, error);
  }
  // The body of a destructor runs before the members are destroyed, so the program is unloaded
  // while its images still exist.
  ~Loaded() { unloadProgram(program); }
  VMDATA& data(int i) { return *loadedModuleData(program, i); }
};

// Returns void because ASSERT_NE leaves the function with a plain return. An address that does not
// resolve fails the test before anything is written.
template <typename T>
void farStore(FarPtr p, T value) {
  unsigned char* at = corekit::farResolve(p, sizeof(T));
  ASSERT_NE(at, nullptr);
  store<T>(at, value);
}
// Gives a zero value when the address does not resolve, so a comparison with a nonzero number such
// as 77 still fails.
template <typename T>
T farLoad(FarPtr p) {
  unsigned char* at = corekit::farResolve(p, sizeof(T));
  return at ? load<T>(at) : T{};
}

// ---------------------------------------------------------------- damage

struct Damage {
  const char* what;
  // When false, the block passes checkStructure() and the refusal has to come from a later step of
  // the load.
  bool structural;  // checkStructure() already refuses it
  // Gets a copy of the sample's bytes, so it may overwrite or resize them without touching other
  // cases.
  std::function<void(std::vector<unsigned char>&)> apply;
};

// The offset must lie inside the vector with room for two bytes; nothing here checks it.
void put16(std::vector<unsigned char>& b, size_t at, uint16_t w) { store<uint16_t>(&b[at], w); }

// Each entry is meant to break one rule, and the load must answer with ERR_BAD_MODULE whichever it
// is. Offsets are taken from the header or from a record found by kind, so the entries do not
// depend on fixed positions in the sample.
const Damage DAMAGES[] = {
    {"block shorter than its header", true, [](auto& b) { b.resize(20); }},
    {"bad magic", true, [](auto& b) { b[0] = 0; }},
    {"total size beyond the block", true,
     [](auto& b) { headerOf(b).totalSize = uint16_t(b.size() + 16); }},
    {"total size above the largest module", true,
     [](auto& b) {
       // The block grows together with the header field, so the header does not claim more bytes
       // than there are and the size limit is what refuses it.
       b.resize(MAX_MODULE_SIZE + 2, 0);
       headerOf(b).totalSize = uint16_t(b.size());
     }},
    {"code offset inside the header", true, [](auto& b) { headerOf(b).codeOffset = 12; }},
    {"constants before the code", true,
     [](auto& b) { headerOf(b).constOffset = uint16_t(headerOf(b).codeOffset - 6); }},
    {"names before the records", true,
     [](auto& b) { headerOf(b).namesOffset = uint16_t(headerOf(b).descOffset - 2); }},
    {"names beyond the total size", true,
     [](auto& b) { headerOf(b).namesOffset = uint16_t(headerOf(b).totalSize + 2); }},
    {"pool without its chain head", true,
     [](auto& b) { headerOf(b).constOffset = headerOf(b).descOffset; }},
    {"chain head beyond the pool", true,
     [](auto& b) {
       // The first word of the pool is the chain head, an offset counted from the pool's start.
       // The pool is descOffset - constOffset bytes long, so this head points 4 bytes past its
       // end.
       ModuleHeader& h = headerOf(b);
       put16(b, h.constOffset, uint16_t(h.descOffset - h.constOffset + 4));
     }},
    {"chain head inside the pool's last bytes", true,
     [](auto& b) {
       // A string constant is a 6-byte descriptor followed by its text. A head 6 bytes before the
       // end leaves room for the descriptor but not even for the NUL of an empty text.
       ModuleHeader& h = headerOf(b);
       put16(b, h.constOffset, uint16_t(h.descOffset - h.constOffset - 6));
     }},
    {"chain word naming itself", true, [](auto& b) { put16(b, headerOf(b).constOffset + 2, 2); }},
    {"chain word running forward", true,
     [](auto& b) {
       // The word at pool offset 2 receives the head's own value, so a walk that reaches it would
       // return to the head and go round without end.
       ModuleHeader& h = headerOf(b);
       put16(b, h.constOffset + 2, load<uint16_t>(&b[h.constOffset]));
     }},
    {"string constant without its NUL", true, [](auto& b) { b[headerOf(b).descOffset - 1] = '!'; }},
    {"record of length 0", true, [](auto& b) { b[recordOffset(b, REC_VARIABLE) + 4] = 0; }},
    {"record running past the records", true,
     [](auto& b) { b[recordOffset(b, REC_EXTERNAL) + 4] = 40; }},
    {"cleanup entries running past the records", true,
     [](auto& b) { put16(b, recordOffset(b, REC_CLEANUP) + REC_FIELD6, 900); }},
    {"no end record", true, [](auto& b) { b[headerOf(b).namesOffset - 1] = 'Q'; }},
    {"link record too short for its fields", true,
     [](auto& b) { b[recordOffset(b, REC_CODE) + 5] = REC_EXTERNAL; }},
    {"names without the module entry", true, [](auto& b) { put16(b, headerOf(b).namesOffset, 1); }},
    {"name running past the names", true, [](auto& b) { b[headerOf(b).namesOffset + 2] = 250; }},
    {"name without its NUL", true,
     [](auto& b) { b[headerOf(b).namesOffset + 2 + std::strlen("sample.bas") + 1] = 'x'; }},
    {"names not terminated", true, [](auto& b) { put16(b, b.size() - 2, 0x4141); }},
    {"link index outside the table", false,
     [](auto& b) { put16(b, recordOffset(b, REC_EXTERNAL) + REC_FIELD8, 1); }},
    {"link record without a name", false,
     [](auto& b) { put16(b, recordOffset(b, REC_EXTERNAL), 999); }},
    {"library that has no name", false,
     [](auto& b) { put16(b, recordOffset(b, REC_EXTERNAL) + REC_PROC_LIBRARY, 998); }},
    {"zone number 0", false, [](auto& b) { put16(b, recordOffset(b, REC_ZONE) + REC_FIELD8, 0); }},
    {"zone number 21", false,
     [](auto& b) { put16(b, recordOffset(b, REC_ZONE) + REC_FIELD8, 21); }},
};

// A resolver that knows every built-in, so only the damage can fail a load.
struct AcceptingResolver : LinkResolver {
  // Gives the same target for whatever is asked and leaves the error untouched, so linking the
  // sample's built-in cannot be the reason for a refusal.
  bool resolveBuiltin(const LinkRequest&, LINKENTRY& entry, LoadError&) override {
    entry.target = reinterpret_cast<void*>(&AcceptingResolver::dummy);
    return true;
  }
  static void dummy(unsigned char*, unsigned char*) {}
};

class DamagedBlock : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedBlock, IsRefusedWithoutReadingOutside) {
  SampleModule sample;
  std::vector<unsigned char> bytes = sample.builder.block();
  // The damage is done on the bytes before the image is made from them, so the view sees the block
  // as a loader would meet it.
  GetParam().apply(bytes);
  ImagePtr image(ImageBuilder::imageOf(bytes));
  MODULEVIEW& view = *image->module;
  // Separates the two groups: structural damage must be caught here, while the rest must pass here
  // and still fail in loadProgram() below.
  EXPECT_EQ(view.checkStructure(), !GetParam().structural);

  // Every accessor on the damaged block (AddressSanitizer watches the reads).
  for (const unsigned char* r = view.firstRecord(REC_ANY); r; r = view.nextRecord())
    (void)recordWord(r, REC_FIELD8);
  (void)view.codeRecord();
  (void)view.dataRecord(1);
  (void)view.cleanupList(0);
  (void)view.cleanupList(1);
  (void)view.procedureAt(60);
  (void)view.recordAtOrBelow(ANY_OWNER, 500);
  (void)view.classRecord(1);
  (void)view.moduleName();
  (void)view.nameOf(3);

  // Counted after the image exists, so the comparison covers what the load itself allocates and
  // has to give back.
  size_t blocksBefore = corekit::farLiveBlocks();
  AcceptingResolver resolver;
  LoadError error;
  PROGRAMIMAGE* list[] = {image.get()};
  LoadedProgram* program = loadProgram(list, 1, &resolver, nullptr, error);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(error.code, ERR_BAD_MODULE);
  EXPECT_EQ(corekit::farLiveBlocks(), blocksBefore);  // nothing left behind
  // There is a program to release here only if the expectation of a null result has failed.
  unloadProgram(program);
}

INSTANTIATE_TEST_SUITE_P(Loader, DamagedBlock, ::testing::ValuesIn(DAMAGES), [](const auto& info) {
  std::string name;
  // Test names may hold only letters, digits and underscores, so "pool's" becomes "pool_s". Two
  // descriptions that differ only in punctuation would collide. The cast is needed because
  // isalnum() is undefined for negative char values.
  for (const char* p = info.param.what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// The counterpart of the damage cases: the same sample and resolver load without error, so a
// refusal there comes from the damage.
TEST(Loader, TheUndamagedSampleLoads) {
  SampleModule sample;
  AcceptingResolver resolver;
  Loaded loaded({sample.builder.image()}, &resolver);
  EXPECT_NE(loaded.program, nullptr) << loaded.error.code;
}

TEST(Loader, BlockVersions) {
  struct Case {
    uint16_t version;
    int16_t code;
  };
  // The lower version number gets an error of its own, while the higher one is refused with the
  // same code as a damaged block.
  for (Case c : {Case{0x0100, ERR_FILE_TOO_OLD}, Case{0x0102, ERR_BAD_MODULE}}) {
    ImageBuilder builder;
    builder.setVersion(c.version);
    Loaded loaded({builder.image()});
    EXPECT_EQ(loaded.program, nullptr);
    EXPECT_EQ(loaded.error.code, c.code) << std::hex << c.version;
  }
}

TEST(Loader, ImageWithoutModuleIsRefused) {
  ImagePtr image(ImageBuilder::imageOf({}));
  // The pointer is cleared after the delete, both to make the condition under test and so that the
  // image is not destroyed later with a dangling module pointer.
  delete image->module;
  image->module = nullptr;
  PROGRAMIMAGE* list[] = {image.get()};
  LoadError error;
  EXPECT_EQ(loadProgram(list, 1, nullptr, nullptr, error), nullptr);
  EXPECT_EQ(error.code, ERR_BAD_MODULE);
  // There is no module to take a name from, so the reported name has to come from the image
  // itself.
  EXPECT_STREQ(error.argument, "test.bas");
}

// ---------------------------------------------------------------- the VMDATA

TEST(Loader, FillsTheMachineRecord) {
  SampleModule sample;
  // The loader is expected to pass this pointer on unchanged. The test compares the address, so
  // the values the two functions return do not matter.
  struct : HOSTLINK {
    unsigned char Notify(short, short) override { return 1; }
    short CallCommand(short, unsigned char*, const char*, short, unsigned char*) override {
      return 0;
    }
  } host;
  AcceptingResolver resolver;
  Loaded loaded({sample.builder.image()}, &resolver, &host);
  ASSERT_NE(loaded.program, nullptr);
  VMDATA& d = loaded.data(0);
  // This number follows from the sample's instructions and must change with them. Instructions
  // take 6 bytes, so 240 bytes are 40 instructions.
  EXPECT_EQ(d.codeSize, 240);
  EXPECT_EQ(d.stackSize, DEFAULT_STACK_SIZE);
  EXPECT_EQ(d.hostLink, &host);
  EXPECT_EQ(d.errorHandler, 0);
  EXPECT_EQ(d.timerHandler, 0);
  const unsigned char* code = corekit::farResolve(d.code, d.codeSize);
  ASSERT_NE(code, nullptr);
  // The opcode sits at byte 4 of the 6-byte instruction, so this looks at the first one.
  EXPECT_EQ(code[4], OP_NOP);
  EXPECT_EQ(load<double>(corekit::farResolve(corekit::farAdd(d.constants, sample.half), 8)), 0.5);

  // Entry 0 is the module's own data area, which must start zeroed. Entry 1 is the sample's one
  // zone, and an unused number such as 2 stays FAR_NULL.
  unsigned char* area = corekit::farResolve(d.zoneBase[0], 24);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(area, area + 24), std::vector<unsigned char>(24, 0));
  EXPECT_NE(d.zoneBase[1], corekit::FAR_NULL);
  EXPECT_EQ(d.zoneBase[2], corekit::FAR_NULL);
  EXPECT_EQ(d.linkCount, 1);
}

TEST(Loader, StringConstantsBecomeBorrowedStrings) {
  SampleModule sample;
  AcceptingResolver resolver;
  Loaded loaded({sample.builder.image()}, &resolver);
  ASSERT_NE(loaded.program, nullptr);
  FarPtr constants = loaded.data(0).constants;
  struct Case {
    uint16_t offset;
    const char* text;
  };
  // The empty string is a case of its own: it too must get a descriptor with a real text address
  // that leads to a NUL, not a null pointer.
  for (Case c : {Case{sample.hello, "HELLO"}, Case{sample.empty, ""}}) {
    const unsigned char* place = corekit::farResolve(corekit::farAdd(constants, c.offset), 6);
    ASSERT_NE(place, nullptr);
    MRSTRING s = load<MRSTRING>(place);
    FarPtr text = s.text;
    EXPECT_FALSE(s.owned()) << c.text;
    EXPECT_EQ(s.length(), short(std::strlen(c.text)));
    // The text follows its 6-byte descriptor, so a constant at offset 2 would have its characters
    // at offset 8 of the loaded constants.
    EXPECT_EQ(text, corekit::farAdd(constants, c.offset + 6));
    const char* chars = reinterpret_cast<const char*>(corekit::farResolve(text, 1));
    ASSERT_NE(chars, nullptr);
    EXPECT_STREQ(chars, c.text);
  }
  // The image's own block stays free of addresses.
  const MODULEVIEW& own = *loaded.images[0]->module;
  // The loader fills in descriptors in the loaded constants, not in the image. The six bytes here
  // stay zero, so the same image can serve for another load.
  const unsigned char* place = own.constants() + sample.hello;
  EXPECT_EQ(std::vector<unsigned char>(place, place + 6), std::vector<unsigned char>(6, 0));
}

// ---------------------------------------------------------------- COMMON zones

ImageBuilder withZone(const char* source, const char* zone, uint16_t size, uint16_t number,
                      std::vector<CleanupEntry> cleanup) {
  // The cleanup entries need both the record that zone() returned and the zone number. Two modules
  // built with equal size and entries declare the same zone, even under different numbers.
  ImageBuilder b(source);
  b.dataArea(4);
  int16_t z = b.zone(zone, size, number);
  b.cleanup(z, number, cleanup);
  return b;
}

TEST(Loader, ModulesShareAZoneByName) {
  ImageBuilder first = withZone("one.bas", "SHARED", 16, 1, {{0, CLEAN_STRING}});
  ImageBuilder second = withZone("two.bas", "SHARED", 16, 2, {{0, CLEAN_STRING}});
  // Number 1 of the second module is a different zone from number 1 of the first. A loader that
  // matched by number instead of name would join SHARED with OWN, and the comparisons below would
  // fail.
  int16_t own = second.zone("OWN", 8, 1);
  second.cleanup(own, 1, {});
  Loaded loaded({first.image(), second.image()});
  ASSERT_NE(loaded.program, nullptr) << loaded.error.code;
  VMDATA& a = loaded.data(0);
  VMDATA& b = loaded.data(1);
  EXPECT_EQ(a.zoneBase[1], b.zoneBase[2]);
  EXPECT_NE(b.zoneBase[1], b.zoneBase[2]);
  EXPECT_NE(a.zoneBase[0], b.zoneBase[0]);
  // Equal addresses are checked by use as well: 77 written at offset 10 of the 16-byte zone
  // through one module must be read through the other.
  farStore<int16_t>(corekit::farAdd(a.zoneBase[1], 10), 77);
  EXPECT_EQ(farLoad<int16_t>(corekit::farAdd(b.zoneBase[2], 10)), 77);
}

TEST(Loader, AZoneDeclaredDifferentlyIsRefused) {
  struct Case {
    const char* what;
    uint16_t size;
    std::vector<CleanupEntry> cleanup;
  };
  // The first module declares 16 bytes with a string at offset 0. Each case departs from that in
  // one respect, so one kind of comparison is tested at a time.
  const Case cases[] = {
      {"other size", 20, {{0, CLEAN_STRING}}},
      {"other cleanup offset", 16, {{6, CLEAN_STRING}}},
      {"other cleanup kind", 16, {{0, CLEAN_ARRAY}}},
  };
  for (const Case& c : cases) {
    // Taken outside the inner block, so the second count comes after the builders, images and
    // Loaded are gone. The first module may already have had its zone allocated when the second is
    // refused.
    size_t blocksBefore = corekit::farLiveBlocks();
    {
      ImageBuilder first = withZone("one.bas", "SHARED", 16, 1, {{0, CLEAN_STRING}});
      ImageBuilder second = withZone("two.bas", "SHARED", c.size, 1, c.cleanup);
      Loaded loaded({first.image(), second.image()});
      EXPECT_EQ(loaded.program, nullptr) << c.what;
      EXPECT_EQ(loaded.error.code, ERR_ZONE_MISMATCH) << c.what;
      EXPECT_STREQ(loaded.error.argument, "SHARED") << c.what;
    }
    EXPECT_EQ(corekit::farLiveBlocks(), blocksBefore) << c.what;
  }
}

TEST(Loader, TwoZonesWithOneNumberAreRefused) {
  // The zone number is the index into zoneBase, so Z1 and Z2 would compete for entry 3. Different
  // names do not make that acceptable.
  ImageBuilder b = withZone("one.bas", "Z1", 4, 3, {});
  int16_t z2 = b.zone("Z2", 4, 3);
  b.cleanup(z2, 3, {});
  Loaded loaded({b.image()});
  EXPECT_EQ(loaded.error.code, ERR_BAD_MODULE);
}

// ---------------------------------------------------------------- linking

TEST(Loader, LinksProceduresOfOtherModulesByName) {
  // The first module calls into the second, loaded after it, and back.
  ImageBuilder main("main.bas");
  // Four instructions of 6 bytes give 24 bytes of code, so the target 12 below is the third
  // instruction. The ten in the other module give 60 bytes, which hold the targets 18 and 48.
  for (int i = 0; i < 4; ++i) main.emit(OP_NOP);
  int16_t code = main.codeArea();
  main.procedure(code, "BACK#BV", 12);
  // Link index 1 is recorded before index 0 on purpose: the place in the link table follows the
  // index, not the order of the records.
  main.external(code, "HELPER#BVIC", 1, 8);
  main.external(code, "other#bdd", 0, 4, DT_DOUBLE);  // names compare without case
  ImageBuilder lib("lib.bas");
  for (int i = 0; i < 10; ++i) lib.emit(OP_NOP);
  int16_t libCode = lib.codeArea();
  lib.procedure(libCode, "OTHER#BDD", 18, 4, DT_DOUBLE);
  lib.procedure(libCode, "HELPER#BVIC", 48, 8);
  lib.external(libCode, "BACK#BV", 0);
  Loaded loaded({main.image(), lib.image()});
  ASSERT_NE(loaded.program, nullptr) << loaded.error.code << " " << loaded.error.argument;

  struct Case {
    int module, index;
    int target;
    uint16_t code, argBytes;
    int16_t result;
  };
  // The last row is the call back from the second module into the first, which needs both modules'
  // procedures known before either is linked.
  const Case cases[] = {
      {0, 0, 1, 18, 4, DT_DOUBLE}, {0, 1, 1, 48, 8, DT_VOID}, {1, 0, 0, 12, 0, DT_VOID}};
  for (const Case& c : cases) {
    const LINKENTRY& e = loaded.data(c.module).linkTable[c.index];
    EXPECT_EQ(e.linkKind, LINKKIND_MODULE) << e.name;
    // The entry points at the target module's own VMDATA, so the address must be that of the
    // loaded record and not of a copy.
    EXPECT_EQ(e.module, &loaded.data(c.target)) << e.name;
    EXPECT_EQ(e.targetCode, c.code) << e.name;
    EXPECT_EQ(e.argBytes, c.argBytes) << e.name;
    EXPECT_EQ(e.resultType, c.result) << e.name;
  }
  EXPECT_STREQ(loaded.data(0).linkTable[1].name, "HELPER#BVIC");
}

TEST(Loader, AnUnknownProcedureIsReportedByName) {
  struct Case {
    const char* name;
  };
  // The letter after the # differs, yet without a resolver the three end in the same error.
  // SETX#CVI has no recorded command number, unlike SETFONT#CVFIII in a later test, which does
  // load.
  for (Case c : {Case{"NOPE#BVI"}, Case{"NOSUCH#XDD"}, Case{"SETX#CVI"}}) {
    ImageBuilder b;
    b.external(b.codeArea(), c.name, 0, 4);
    Loaded loaded({b.image()});
    EXPECT_EQ(loaded.program, nullptr) << c.name;
    EXPECT_EQ(loaded.error.code, ERR_PROCEDURE_NOT_FOUND) << c.name;
    EXPECT_STREQ(loaded.error.argument, c.name);
  }
}

TEST(Loader, ATargetOutsideTheOtherModulesCodeIsRefused) {
  ImageBuilder main("main.bas");
  main.external(main.codeArea(), "FAR#BV", 0);
  ImageBuilder lib("lib.bas");
  lib.emit(OP_NOP);
  lib.procedure(lib.codeArea(), "FAR#BV", 6);  // the code is 6 bytes long
  Loaded loaded({main.image(), lib.image()});
  EXPECT_EQ(loaded.error.code, ERR_BAD_MODULE);
  // The error names the module that holds the bad target, not the one that calls it. Offset 6 is
  // the first one past the code, so this is the boundary case.
  EXPECT_STREQ(loaded.error.argument, "lib.bas");
}

// Both records claim slot 0 of the link table. Neither name exists in a loaded module, so the
// expected code also shows that the clash is reported ahead of a missing procedure.
TEST(Loader, TwoRecordsWithOneLinkIndexAreRefused) {
  ImageBuilder b;
  int16_t code = b.codeArea();
  b.external(code, "A#BV", 0);
  b.external(code, "B#BV", 0);
  Loaded loaded({b.image()});
  EXPECT_EQ(loaded.error.code, ERR_BAD_MODULE);
}

// Records every call and answers from a table.
struct FakeResolver : LinkResolver {
  // Holds copies of the strings, so the calls can be examined after the requests are gone.
  struct Call {
    std::string function, name, library;
    uint16_t baseLength;
    char kind;
    uint16_t declNumber;
  };
  std::vector<Call> calls;
  std::vector<std::string> builtins, hostCommands, natives;
  // When set, resolveNative() reports this error with the library's name before it looks at its
  // table.
  int16_t nativeError = 0;

  // This function and the integer below serve as targets whose addresses the test can recognise;
  // they are not called or read through the link table.
  static void builtin(unsigned char*, unsigned char*) {}
  static int native;

  bool known(const std::vector<std::string>& list, const LinkRequest& r) {
    for (const std::string& n : list)
      if (sameBaseName(n.c_str(), r.name)) return true;
    return false;
  }
  // Runs before the answer is decided, so refused questions are recorded too. A request without a
  // library is stored as an empty string, since std::string cannot be built from a null pointer.
  void note(const char* function, const LinkRequest& r) {
    calls.push_back(
        {function, r.name, r.library ? r.library : "", r.baseLength, r.kindLetter, r.declNumber});
  }
  bool resolveBuiltin(const LinkRequest& r, LINKENTRY& e, LoadError&) override {
    note("builtin", r);
    // Returning false with no error set means "not mine", and the loader may go on to ask another
    // function, as it does for SETBOLD.
    if (!known(builtins, r)) return false;
    e.target = reinterpret_cast<void*>(&builtin);
    return true;
  }
  bool resolveHostCommand(const LinkRequest& r, LINKENTRY& e, LoadError&) override {
    note("host", r);
    if (!known(hostCommands, r)) return false;
    e.command = 500;
    return true;
  }
  bool resolveNative(const LinkRequest& r, LINKENTRY& e, LoadError& error) override {
    note("native", r);
    if (nativeError) {
      // Returning false with an error set is different from not knowing the name: it ends the load
      // with this error.
      error.set(nativeError, r.library);
      return false;
    }
    if (!known(natives, r)) return false;
    e.target = &native;
    return true;
  }
};
int FakeResolver::native = 0;

TEST(Loader, AsksTheResolverByKindLetter) {
  ImageBuilder b;
  int16_t code = b.codeArea();
  int16_t user = b.library("USER.DLL");
  b.external(code, "ABS#XDD", 0, 4, DT_DOUBLE);
  b.external(code, "SETBOLD#XVI", 1, 4, DT_VOID);
  b.external(code, "SETFONT#CVFIII", 2, 16, DT_VOID, 0, 12);
  // This is the one entry with a library, and its declaration number 5 must reach the resolver
  // along with the library's name.
  b.external(code, "MSGBEEP#PII", 3, 2, DT_INTEGER, user, 5);
  b.external(code, "LEFT#XFFI", 4, 8, DT_FIXSTRING);
  FakeResolver resolver;
  resolver.builtins = {"ABS#XDD", "LEFT#XFI"};  // built-ins match by base name
  resolver.hostCommands = {"SETBOLD", "SETFONT"};
  resolver.natives = {"MSGBEEP"};
  Loaded loaded({b.image()}, &resolver);
  ASSERT_NE(loaded.program, nullptr) << loaded.error.code << " " << loaded.error.argument;

  struct Case {
    int index;
    uint16_t kind;
    const char* calls;  // resolver functions asked, in order
  };
  // Letter X asks for a built-in first and then for a host command, C without a library goes
  // straight to the host, and P goes to the native function.
  const Case cases[] = {
      {0, LINKKIND_BUILTIN, "builtin"}, {1, LINKKIND_HOST, "builtin host"},
      {2, LINKKIND_HOST, "host"},       {3, LINKKIND_OBJECT, "native"},
      {4, LINKKIND_BUILTIN, "builtin"},
  };
  const LINKENTRY* table = loaded.data(0).linkTable;
  // Kept across the cases, not reset. The inner loop takes the run of calls with the current name,
  // so SETBOLD consumes "builtin" and "host" and stops at SETFONT. A call made out of order would
  // leave a later case with an empty or short list.
  size_t call = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(table[c.index].linkKind, c.kind) << table[c.index].name;
    std::string asked;
    std::string name = table[c.index].name;
    for (; call < resolver.calls.size() && resolver.calls[call].name == name; ++call)
      asked += (asked.empty() ? "" : " ") + resolver.calls[call].function;
    EXPECT_EQ(asked, c.calls) << name;
  }
  EXPECT_EQ(table[0].target, reinterpret_cast<void*>(&FakeResolver::builtin));
  EXPECT_EQ(table[0].resultType, DT_DOUBLE);
  // The number comes from the resolver's answer.
  EXPECT_EQ(table[1].command, 500);
  EXPECT_EQ(table[3].target, &FakeResolver::native);
  EXPECT_EQ(table[3].argBytes, 2);
  EXPECT_EQ(table[4].resultType, DT_FIXSTRING);

  const FakeResolver::Call* found = nullptr;
  for (const FakeResolver::Call& call : resolver.calls)
    if (call.function == "native") found = &call;
  ASSERT_NE(found, nullptr);
  const FakeResolver::Call& native = *found;
  EXPECT_EQ(native.library, "USER.DLL");
  // The base length counts the characters before the #, which is 7 for MSGBEEP, and the kind is
  // the letter right after it.
  EXPECT_EQ(native.baseLength, 7);
  EXPECT_EQ(native.kind, 'P');
  EXPECT_EQ(native.declNumber, 5);
}

TEST(Loader, HostCommandsKeepTheirRecordedNumberByDefault) {
  ImageBuilder b;
  b.external(b.codeArea(), "SETFONT#CVFIII", 0, 16, DT_VOID, 0, 12);
  // No resolver is passed, so the number 12 recorded in the module is what the link entry keeps,
  // in contrast to the 500 that FakeResolver assigns.
  Loaded loaded({b.image()});
  ASSERT_NE(loaded.program, nullptr);
  EXPECT_EQ(loaded.data(0).linkTable[0].linkKind, LINKKIND_HOST);
  EXPECT_EQ(loaded.data(0).linkTable[0].command, 12);
}

TEST(Loader, AResolverErrorEndsTheLoad) {
  ImageBuilder b;
  int16_t lib = b.library("MISSING.DLL");
  // The letter is C, but a library is given. The expected error is set in resolveNative(), so this
  // combination has to lead there.
  b.external(b.codeArea(), "F#CII", 0, 2, DT_INTEGER, lib);
  FakeResolver resolver;
  resolver.nativeError = ERR_LIBRARY_NOT_FOUND;
  Loaded loaded({b.image()}, &resolver);
  EXPECT_EQ(loaded.program, nullptr);
  EXPECT_EQ(loaded.error.code, ERR_LIBRARY_NOT_FOUND);
  EXPECT_STREQ(loaded.error.argument, "MISSING.DLL");
}

// ---------------------------------------------------------------- unloading

TEST(Loader, UnloadReleasesVariablesAndEverythingElse) {
  // Both counts are taken before the first builder exists and compared after the inner block.
  // Bytes are compared as well as blocks, since an equal number of blocks could hide a different
  // size.
  size_t blocksBefore = corekit::farLiveBlocks();
  size_t bytesBefore = corekit::farInUse();
  {
    ImageBuilder first("one.bas");
    first.addString("TEXT");
    first.cleanup(first.dataArea(8), 0, {{0, CLEAN_BLOCK}});
    int16_t zone = first.zone("SHARED", 8, 1);
    // Both modules list offset 4 of SHARED for cleanup, but there is one zone and one block in it,
    // which must be released once.
    first.cleanup(zone, 1, {{4, CLEAN_BLOCK}});
    ImageBuilder second = withZone("two.bas", "SHARED", 8, 1, {{4, CLEAN_BLOCK}});
    // Loads without a resolver because it records command number 3, and gives the second module a
    // link table that unloading has to release as well.
    second.external(second.codeArea(), "F#CVI", 0, 4, DT_VOID, 0, 3);
    Loaded loaded({first.image(), second.image()});
    ASSERT_NE(loaded.program, nullptr) << loaded.error.code;
    // Blocks a program would have made with NEW, held in a variable and a zone member.
    farStore<FarPtr>(loaded.data(0).zoneBase[0], corekit::farAlloc(100, corekit::FAR_KIND_RECORD));
    farStore<FarPtr>(corekit::farAdd(loaded.data(0).zoneBase[1], 4),
                     corekit::farAlloc(100, corekit::FAR_KIND_RECORD));
    // A record NEW made that no variable holds any more (the rest of a list).
    FarPtr orphan = corekit::farAlloc(12, corekit::FAR_KIND_RECORD);
    // No cleanup entry leads to this record. Its owner is set to the selector of the first
    // module's data area, and that mark is what lets unloading find it.
    corekit::farSetOwner(orphan, corekit::farSelector(loaded.data(0).zoneBase[0]));
  }
  EXPECT_EQ(corekit::farLiveBlocks(), blocksBefore);
  EXPECT_EQ(corekit::farInUse(), bytesBefore);
}

}  // namespace
}  // namespace mirel::test
