// Procedure calls, frames, link entries and virtual dispatch.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

namespace {

// FUNCTION f(x, y): local t = x + y; f = t * 2. Emitted at the current place.
uint16_t emitSumTimesTwo(Assembler& a) {
  // Frame offsets: the one DOUBLE local t takes 8 bytes at -8; the parameters are 4-byte far
  // addresses, x at 0 and y at 4, read through BYREF. RET therefore drops 8 bytes of arguments,
  // and the result stays in the accumulator.
  uint16_t entry = a.emit(OP_LOCALS, AM_IMM, 8);
  a.emit(OP_LD + DT_DOUBLE, AM_BYREF, 0);
  a.emit(OP_ADD + DT_DOUBLE, AM_BYREF, 4);
  a.emit(OP_ST + DT_DOUBLE, AM_FRAME, uint16_t(-8));
  a.emit(OP_LD + DT_DOUBLE, AM_FRAME, uint16_t(-8));
  a.emit(OP_MUL + DT_DOUBLE, AM_CONST, a.constDouble(2.0));
  a.emit(OP_RET, AM_IMM, 8);
  return entry;
}

}  // namespace

TEST(Calls, BasicProcedureWithParametersLocalsAndResult) {
  Assembler a;
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 8);  // y: pushed first, lies higher
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);  // x
  // Target 0 is a placeholder. The procedure is emitted after OP_END, so the main code cannot run
  // into it, and patchA fills in its address once that is known.
  uint16_t call = a.emit(OP_CALL, AM_IMMCODE, 0);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 16);
  a.emit(OP_END);
  a.patchA(call, emitSumTimesTwo(a));
  a.build();
  a.setDouble(0, 3.0);
  a.setDouble(8, 4.5);
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataDouble(16), 15.0);
  EXPECT_EQ(vm->sp, 1024);
  EXPECT_EQ(vm->fp, 1024);
  delete vm;
}

TEST(Calls, OutermostReturnStopsTheMachine) {
  Assembler a;
  a.emit(OP_END);
  uint16_t entry = emitSumTimesTwo(a);
  a.build();
  a.setDouble(0, 1.0);
  a.setDouble(8, 2.0);
  VM vm(nullptr, &a.build());
  unsigned char args[8];
  store<corekit::FarPtr>(args, a.dataFar(0));
  store<corekit::FarPtr>(args + 4, a.dataFar(8));
  vm.CALLBASIC(args, 2, entry);
  // No CALL instruction started this procedure, so its RET has no caller to go back to and RUN
  // ends with 0. The result, (1 + 2) * 2 = 6, is read from the accumulator.
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(vm.acc.number, 6.0);
  EXPECT_EQ(vm.sp, 1024);
}

TEST(Calls, AMachineThatIsGoneIsNotTheCurrentOne) {
  // A host that calls procedures makes one machine per call; a string made
  // between two of them must not be marked in the stack of the last one.
  Assembler a;
  a.emit(OP_END);
  uint16_t entry = emitSumTimesTwo(a);
  a.build();
  unsigned char args[8];
  store<corekit::FarPtr>(args, a.dataFar(0));
  store<corekit::FarPtr>(args + 4, a.dataFar(8));
  {
    // The inner block ends the machine's life before the check after it: CPU points at this
    // machine while it exists and must be null once its destructor has run.
    VM vm(nullptr, &a.build());
    vm.CALLBASIC(args, 2, entry);
    EXPECT_EQ(vm.RUN(), 0);
    EXPECT_EQ(CPU, &vm);
  }
  EXPECT_EQ(CPU, nullptr);
  MRSTRING s{0, 0};
  s.COPYNATIVE("abc", 3);  // under ASan a dangling machine here is a use after free
  EXPECT_EQ(s.length(), 3);
  s.DELETE();
}

TEST(Calls, IntoASecondModuleAndBack) {
  Assembler lib;
  lib.emit(OP_END);
  // SUB bump(v): v = v + counter; counter = counter + 1 (counter in lib's own data)
  uint16_t entry = lib.emit(OP_LD + DT_DOUBLE, AM_BYREF, 0);
  // AM_DATA refers to the data of the module whose code is running, so here counter comes from
  // lib; in main the same operand 0 is v.
  lib.emit(OP_ADD + DT_DOUBLE, AM_DATA, 0);
  lib.emit(OP_ST + DT_DOUBLE, AM_BYREF, 0);
  lib.emit(OP_INC + DT_DOUBLE, AM_DATA, 0);
  lib.emit(OP_RET, AM_IMM, 4);
  VMDATA& libData = lib.build();
  lib.setDouble(0, 10.0);

  Assembler main;
  main.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  // An odd operand is no code address but a link index in the form 2 * index + 1: 1 is entry 0, 3
  // is entry 1, 5 is entry 2.
  main.emit(OP_CALL, AM_IMMCODE, 1);  // link entry 0
  main.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  main.emit(OP_CALL, AM_IMMCODE, 1);
  main.emit(OP_INC + DT_DOUBLE, AM_DATA, 8);  // back in main's own data
  main.emit(OP_END);
  main.setLinks({LINKENTRY{"BUMP#BVD", nullptr, entry, &libData, DT_VOID, 0, 4, LINKKIND_MODULE}});
  VM* vm;
  EXPECT_EQ(runProgram(main, &vm), 0);
  EXPECT_EQ(main.dataDouble(0), 21.0);  // 10 + 11
  EXPECT_EQ(lib.dataDouble(0), 12.0);
  EXPECT_EQ(main.dataDouble(8), 1.0);
  EXPECT_EQ(vm->image, &main.build());
  EXPECT_EQ(vm->sp, 1024);
  delete vm;
}

TEST(Calls, ModuleLinkWithoutModuleIsInternalError) {
  Assembler a;
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_END);
  a.setLinks({LINKENTRY{"X#BVV", nullptr, 0, nullptr, DT_VOID, 0, 0, LINKKIND_MODULE}});
  EXPECT_EQ(runProgram(a), ERR_INTERNAL);
}

namespace {
unsigned char g_seenArgs[8];
void builtinFails(unsigned char* args, unsigned char* result) {
  std::memcpy(g_seenArgs, args, 4);
  store<double>(result, 123.0);  // ignored: the error wins
  VM::SETERROR(5);
}
void builtinTwice(unsigned char* args, unsigned char* result) {
  double v = load<double>(corekit::farResolve(load<corekit::FarPtr>(args), 8));
  store<double>(result, 2 * v);
}
void builtinText(unsigned char*, unsigned char* result) {
  // A DT_STRING entry returns a pointer to characters, which the machine reads after the entry has
  // returned, so the array must be static.
  static const char text[] = "from native";
  store<const char*>(result, text);
}
// Makes its string result and raises an error anyway, as LEFT$("ABC", 0) does.
void builtinStringFails(unsigned char*, unsigned char* result) {
  // For DT_FIXSTRING the result area receives the string record itself. The byte copy passes on
  // ownership, so the local record is not deleted here; deleting it as well would release the
  // block twice.
  MRSTRING made{0, 0};
  made.COPYNATIVE("A", 1);
  std::memcpy(result, &made, sizeof made);
  VM::SETERROR(ERR_ILLEGAL_CALL);
}
}  // namespace

TEST(Calls, BuiltinResultsAndArgumentRemoval) {
  Assembler a;
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_CALL, AM_IMMCODE, 3);
  a.emit(OP_ST + DT_STRING, AM_DATA, 16);
  a.emit(OP_END);
  a.setLinks(
      {LINKENTRY{"TWICE#XDD", (void*)builtinTwice, 0, nullptr, DT_DOUBLE, 0, 4, LINKKIND_BUILTIN},
       LINKENTRY{"TEXT#XC", (void*)builtinText, 0, nullptr, DT_STRING, 0, 0, LINKKIND_BUILTIN}});
  a.build();
  a.setDouble(0, 21.0);
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataDouble(8), 42.0);
  EXPECT_EQ(a.dataString(16), "from native");
  EXPECT_EQ(vm->sp, 1024);
  EXPECT_STREQ(PLASTFUNC, "TEXT#XC");
  delete vm;
  // The ST left the string in a 6-byte record in the data area. That record owns its block, which
  // the test releases itself after the machine is gone.
  reinterpret_cast<MRSTRING*>(a.data(16, 6))->DELETE();
}

TEST(Calls, BuiltinErrorGivesZeroAndIsTrapped) {
  Assembler a;
  // A nonzero accumulator before the call, so the 0 the handler stores can come only from the
  // failed call.
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(7.0));
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);  // skipped: the handler takes the error
  a.emit(OP_END);
  uint16_t handler = a.emit(OP_ST + DT_DOUBLE, AM_DATA, 16);
  a.emit(OP_END);
  a.setLinks(
      {LINKENTRY{"FAIL#XDD", (void*)builtinFails, 0, nullptr, DT_DOUBLE, 0, 4, LINKKIND_BUILTIN}});
  a.build().errorHandler = handler;
  a.setDouble(8, -1.0);
  a.setDouble(16, -1.0);
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataDouble(8), -1.0);
  EXPECT_EQ(a.dataDouble(16), 0.0);  // the accumulator was 0 when the handler began
  EXPECT_EQ(vm->err, ERR_ILLEGAL_CALL);
  EXPECT_EQ(vm->inHandler, 1);
  // Instructions take 6 bytes: LD at 0, PUSHADDR at 6, CALL at 12, so 18 is the ST after the
  // failed call. The handler ends without a RESUME, so inHandler is still 1.
  EXPECT_EQ(vm->resumePC, 18);
  EXPECT_EQ(vm->sp, 1024) << "arguments removed despite the error";
  EXPECT_EQ(load<corekit::FarPtr>(g_seenArgs), a.dataFar(0));
  delete vm;
}

// The call delivers 0, and the string the entry made is released.
TEST(Calls, BuiltinErrorReleasesTheStringItMade) {
  Assembler a;
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_END);
  a.setLinks({LINKENTRY{"MAKE#XF", (void*)builtinStringFails, 0, nullptr, DT_FIXSTRING, 0, 0,
                        LINKKIND_BUILTIN}});
  a.build();
  // Counted after the build, so whatever the build allocates is in the baseline and a difference
  // at the end is a string left behind by the call or the machine.
  size_t blocks = corekit::farLiveBlocks();
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), ERR_ILLEGAL_CALL);
  EXPECT_EQ(vm->accType, DT_DOUBLE);
  EXPECT_EQ(vm->acc.number, 0.0);
  delete vm;
  EXPECT_EQ(corekit::farLiveBlocks(), blocks);
}

namespace {
std::vector<unsigned char> g_argumentBytes;
void builtinRecordsItsArguments(unsigned char* args, unsigned char* result) {
  std::memcpy(g_argumentBytes.data(), args, g_argumentBytes.size());
  store<double>(result, 1.0);
}
MRSTRING g_taken;
void builtinTakesAString(unsigned char* args, unsigned char*) {
  std::memcpy(&g_taken, args, sizeof g_taken);
}
}  // namespace

// Every byte of an argument block reaches the entry, whatever its length,
// and exactly the block leaves the stack.
TEST(Calls, BuiltinSeesEveryByteOfItsArgumentBlock) {
  for (uint16_t n : {1, 2, 3, 4, 6, 7, 8, 9, 12, 15, 16, 17, 40, 228}) {
    Assembler a;
    const uint16_t words = uint16_t((n + 1) / 2);
    std::vector<unsigned char> stack;  // as the pushes leave it, lowest address first
    for (uint16_t i = 0; i < words; ++i) {
      // Bytes count up from 1: the pushes are 0x0201, 0x0403 and so on. With 228 bytes the highest
      // is 228, so each byte is nonzero and different, and a lost or swapped one shows.
      const uint16_t v = uint16_t((2 * i + 1) | ((2 * i + 2) << 8));
      a.emit(OP_PUSH + DT_INTEGER, AM_IMM, v);
      // The stack grows down, so a later word goes in front. For n = 3 the stack is 3, 4, 1, 2 and
      // the entry must see 3, 4, 1.
      stack.insert(stack.begin(), {uint8_t(v), uint8_t(v >> 8)});
    }
    a.emit(OP_CALL, AM_IMMCODE, 1);
    a.emit(OP_END);
    a.setLinks({LINKENTRY{"SEE#XD", (void*)builtinRecordsItsArguments, 0, nullptr, DT_DOUBLE, 0, n,
                          LINKKIND_BUILTIN}});
    g_argumentBytes.assign(n, 0);
    VM* vm;
    ASSERT_EQ(runProgram(a, &vm), 0) << n;
    EXPECT_EQ(g_argumentBytes, std::vector<unsigned char>(stack.begin(), stack.begin() + n)) << n;
    // Exactly n bytes leave, even when n is odd: for n = 3 two words bring sp to 1020 and the call
    // brings it to 1023.
    EXPECT_EQ(vm->sp, 1024 - 2 * words + n) << n;
    EXPECT_EQ(vm->acc.number, 1.0) << n;
    delete vm;
  }
}

// A string a stack slot owns goes with the argument block that covers it
// (the entry took it); one outside the block stays the machine's to release.
TEST(Calls, BuiltinArgumentBlockTakesTheStringsInIt) {
  struct Case {
    const char* what;
    uint16_t argBytes;
    bool entryOwnsIt;
  };
  const Case cases[] = {{"inside the block", 6, true}, {"above the block", 2, false}};
  for (const Case& c : cases) {
    Assembler a;
    a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("abc"));
    a.emit(OP_PUSH + DT_STRING, AM_ACC);  // the slot owns the copy
    // This word lies below the string, so a 2-byte argument block covers only the integer and the
    // string slot stays on the stack.
    if (!c.entryOwnsIt) a.emit(OP_PUSH + DT_INTEGER, AM_IMM, 7);
    a.emit(OP_CALL, AM_IMMCODE, 1);
    a.emit(OP_END);
    a.setLinks({LINKENTRY{"TAKE#XV", (void*)builtinTakesAString, 0, nullptr, DT_VOID, 0, c.argBytes,
                          LINKKIND_BUILTIN}});
    a.build();
    size_t blocks = corekit::farLiveBlocks();
    g_taken = MRSTRING{0, 0};
    VM* vm;
    ASSERT_EQ(runProgram(a, &vm), 0) << c.what;
    // The string record takes 6 bytes, so its slot starts at 1018. stackStrings has one mark per
    // 2-byte word, here index 509.
    const uint16_t slot = 1024 - 6;
    EXPECT_EQ(vm->stackStrings[slot >> 1] != 0, !c.entryOwnsIt)
        << c.what << ": the slot's mark goes with the block";
    delete vm;  // releases the strings its stack still owns
    if (c.entryOwnsIt) {
      ASSERT_TRUE(corekit::farIsLive(g_taken.text)) << c.what;
      EXPECT_EQ(std::string(g_taken.chars(), size_t(g_taken.length())), "abc");
      g_taken.DELETE();
    }
    EXPECT_EQ(corekit::farLiveBlocks(), blocks) << c.what;
  }
}

TEST(Calls, BuiltinArgumentBlockAbove228BytesIsRefused) {
  Assembler a;
  // The 232 bytes are really on the stack, so the size limit is what refuses the call and not a
  // lack of arguments.
  a.emit(OP_RESERVE, AM_IMM, 232);
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_END);
  a.setLinks(
      {LINKENTRY{"BIG#XDD", (void*)builtinTwice, 0, nullptr, DT_DOUBLE, 0, 232, LINKKIND_BUILTIN}});
  EXPECT_EQ(runProgram(a), ERR_INTERNAL);
}

TEST(Calls, LinkIndexOutsideTheTableIsRefused) {
  Assembler a;
  a.emit(OP_CALL, AM_IMMCODE, 5);
  a.emit(OP_END);
  EXPECT_EQ(runProgram(a), ERR_INTERNAL);
}

namespace {
struct RecordingHost : HOSTLINK {
  short code = 0;
  int calls = 0;
  std::string letters;
  short resultLetter = 0;
  std::vector<std::pair<short, short>> notes;
  bool goOn = true;
  unsigned char Notify(short reason, short line) override {
    notes.push_back({reason, line});
    return goOn;
  }
  short CallCommand(short command, unsigned char*, const char* parameterLetters, short result,
                    unsigned char* area) override {
    ++calls;
    letters = parameterLetters;
    resultLetter = result;
    store<int16_t>(area, int16_t(command + 1));
    return code;
  }
};
}  // namespace

TEST(Calls, HostCommands) {
  for (bool withHost : {false, true}) {
    RecordingHost host;
    host.code = 5;
    Assembler a;
    a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
    a.emit(OP_CALL, AM_IMMCODE, 1);
    a.emit(OP_END);
    uint16_t handler = a.emit(OP_END);
    // The letters after X in the name give the result first and then the parameters: ID is an
    // INTEGER result and one DOUBLE parameter. 2000 is the command number, which is also the error
    // text expected below.
    a.setLinks({LINKENTRY{"GETSELECTEDTEXT#XID", nullptr, 0, nullptr, DT_INTEGER, 2000, 4,
                          LINKKIND_HOST}});
    VMDATA& d = a.build();
    d.errorHandler = handler;
    if (withHost) d.hostLink = &host;
    VM* vm;
    short r = runProgram(a, &vm);
    EXPECT_STREQ(VM::GETERRTEXT(), "2000");
    if (withHost) {
      EXPECT_EQ(r, 0);  // 5 is trapped
      EXPECT_EQ(vm->err, ERR_ILLEGAL_CALL);
      EXPECT_EQ(host.letters, "D");
      EXPECT_EQ(host.resultLetter, 'I');
    } else {
      EXPECT_EQ(r, ERR_UNKNOWN_LINK);  // fatal even with a handler
    }
    delete vm;
  }
}

// Objects: a class whose table has a constructor (stores 1 at data 8) and,
// optionally, a destructor (stores 2 at data 8). The object lives at data 0.
struct ClassProgram {
  Assembler a;
  uint16_t table = 0;
  ClassProgram(bool withDestructor, const std::function<void(Assembler&)>& body) {
    // The jump skips the table and both procedures. It also puts the table at address 6; at 0, its
    // address in an object's first word would read as classless.
    uint16_t start = a.emit(OP_JMP, AM_IMMCODE, 0);
    table = a.emit(OP_VTABLE, AM_IMMCODE, 0, 2);
    uint16_t slots = a.here();
    // Placeholders for slot 0, the constructor, and slot 1, the destructor, filled in once their
    // addresses are known. A 0 left in slot 1 means there is no destructor.
    a.word(0), a.word(0);
    a.align();
    a.patchA(table, a.here());
    uint16_t ctor = a.emit(OP_LDIMM, AM_IMM, 1);
    a.emit(OP_ST + DT_INTEGER, AM_DATA, 8);
    a.emit(OP_RET, AM_IMM, 4);
    uint16_t dtor = a.emit(OP_LDIMM, AM_IMM, 2);
    a.emit(OP_ST + DT_INTEGER, AM_DATA, 8);
    a.emit(OP_RET, AM_IMM, 4);
    a.patchWord(slots, ctor);
    a.patchWord(uint16_t(slots + 2), withDestructor ? dtor : 0);
    a.patchA(start, a.here());
    body(a);
    a.emit(OP_END);
  }
};

TEST(Objects, ConstructAndDestructThroughTheTable) {
  const struct {
    const char* name;
    bool withDestructor;
    uint8_t op;
    uint16_t firstWord;  // 0: classless, else the class table
    int stored;
    short error;
    bool deadAfter;
  } cases[] = {
      {"construct live", true, OP_CONSTRUCT, 1, 1, 0, false},
      {"destruct live", true, OP_DESTRUCT, 1, 2, 0, true},
      {"destruct without destructor", false, OP_DESTRUCT, 1, 0, 0, false},
      {"construct classless", true, OP_CONSTRUCT, 0, 0, ERR_UNDEFINED_OBJECT, true},
      {"destruct dead", true, OP_DESTRUCT, 0, 0, 0, true},
      {"construct through pointer", true, OP_CONSTRUCTPTR, 1, 1, 0, false},
      {"destruct through pointer", true, OP_DESTRUCTPTR, 1, 2, 0, true},
  };
  for (const auto& c : cases) {
    bool pointer = c.op == OP_CONSTRUCTPTR || c.op == OP_DESTRUCTPTR;
    // The pointer forms name data 4, which holds the far address of the object, while the plain
    // forms name the object at data 0 directly.
    ClassProgram p(c.withDestructor, [&](Assembler& a) { a.emit(c.op, AM_DATA, pointer ? 4 : 0); });
    p.a.build();
    if (c.firstWord) store<uint16_t>(p.a.data(0, 2), p.table);
    store<corekit::FarPtr>(p.a.data(4, 4), p.a.dataFar(0));
    VM* vm;
    EXPECT_EQ(runProgram(p.a, &vm), c.error) << c.name;
    EXPECT_EQ(p.a.dataInt(8), c.stored) << c.name;
    EXPECT_EQ(load<uint16_t>(p.a.data(0, 2)) == 0, c.deadAfter) << c.name;
    if (!c.error) {
      EXPECT_EQ(vm->sp, 1024) << c.name;
    }
    delete vm;
  }
}

TEST(Objects, VirtualCallsOnLiveDeadAndClasslessObjects) {
  const struct {
    const char* name;
    // Slot 1 is the destructor, so on a dead object it does nothing, while slot 0 there is an
    // error. The table has 2 slots, so 2 is the first index refused.
    uint16_t slot;
    bool live;
    int stored;
    short error;
  } cases[] = {
      {"slot 0 of a live object", 0, true, 1, 0},
      {"slot 1 kills the object", 1, true, 2, 0},
      {"slot 2 is past the table", 2, true, 0, ERR_UNDEFINED_OBJECT},
      {"dead object", 0, false, 0, ERR_UNDEFINED_OBJECT},
      {"destructor of a dead object does nothing", 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    ClassProgram p(true, [&](Assembler& a) {
      // The object's address is the procedure's argument; CALLVIRT finds the table through it, and
      // the called procedure's RET 4 removes it.
      a.emit(OP_PUSH + DT_POINTER, AM_DATA, 4);
      a.emit(OP_CALLVIRT, AM_IMMCODE, c.slot);
    });
    Assembler& a = p.a;
    a.build();
    if (c.live) store<uint16_t>(a.data(0, 2), p.table);
    store<corekit::FarPtr>(a.data(4, 4), a.dataFar(0));
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), c.error) << c.name;
    EXPECT_EQ(a.dataInt(8), c.stored) << c.name;
    if (c.slot == 1 && c.live) {
      EXPECT_EQ(load<uint16_t>(a.data(0, 2)), 0) << c.name;
    }
    delete vm;
  }
}

TEST(Objects, VtableYieldsItsAddressAndSkipsTheTable) {
  Assembler a;
  uint16_t t = a.emit(OP_VTABLE, AM_IMMCODE, 0, 1);
  a.word(0);
  a.align();
  // Operand A of VTABLE is where execution goes on. It must be the aligned address after the
  // table, or table words would run as instructions.
  a.patchA(t, a.here());
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_END);
  EXPECT_EQ(runProgram(a), 0);
  EXPECT_EQ(a.dataDouble(0), double(t));
}

TEST(Calls, CallSubRunsAGosubSubroutineToItsEnd) {
  Assembler a;
  a.emit(OP_END);
  uint16_t sub = a.emit(OP_INC + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_RETURN, AM_IMMCODE, 0);
  VM vm(nullptr, &a.build());
  // CALLSUB is static and works on THISVM, so the local machine is put there for the call and the
  // old value is restored before that machine goes out of scope.
  VM* saved = THISVM;
  THISVM = &vm;
  uint16_t sp = vm.sp, pc = vm.pc;
  unsigned char* ip = vm.ip;
  EXPECT_TRUE(VM::CALLSUB(short(sub)));
  EXPECT_EQ(a.dataInt(0), 1);
  // The subroutine's effect on the data stays, but sp, pc and ip must be exactly as before, so
  // that an interrupted run could go on from the same place.
  EXPECT_EQ(vm.sp, sp);
  EXPECT_EQ(vm.pc, pc);
  EXPECT_EQ(vm.ip, ip);
  THISVM = saved;
}
