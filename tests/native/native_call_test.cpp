// Native library calls: the argument block read by the letters of the
// decorated name, far addresses translated and written back, every result
// convention, VM::CALLEXT, and the host's dlopen resolver with its errors.
#include "runtime/native/native_call.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/error_codes.h"
#include "host/loader/loader.h"
#include "host/loader/native_resolver.h"
#include "runtime/values/mrstring.h"
#include "tests/support/assembler.h"
#include "tests/support/image_builder.h"

using namespace mirel;
using namespace mirel::test;
using mirel::native::NativeProcedure;

namespace {

// The fixture library, open for the whole test binary.
void* fixture() {
  // Opened on the first call and never closed, so function addresses taken from it stay valid for
  // all tests. RTLD_NOW makes a missing symbol show when the library is opened, not in the middle
  // of a call.
  static void* handle = dlopen(NATIVE_FIXTURE, RTLD_NOW);
  return handle;
}

std::unique_ptr<NativeProcedure> procedure(const char* symbol, const char* decorated) {
  // On the heap, so its address stays the same: the link entries keep a plain pointer to it.
  auto p = std::make_unique<NativeProcedure>();
  p->function = dlsym(fixture(), symbol);
  // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
  EXPECT_NE(p->function, nullptr) << symbol;
  EXPECT_TRUE(native::parseSignature(decorated, p->signature)) << decorated;
  // Comes last, once the function and the signature it prepares the call from are set.
  EXPECT_TRUE(native::prepareProcedure(*p));
  return p;
}

// The entry borrows the name and the procedure, so both must live until the program has run. The
// result type and the size of the argument block come from the parsed signature, so the two can't
// disagree.
LINKENTRY nativeLink(const char* decorated, NativeProcedure& p) {
  return LINKENTRY{decorated,
                   &p,
                   0,
                   nullptr,
                   native::resultDataType(p.signature),
                   0,
                   p.signature.blockBytes,
                   LINKKIND_OBJECT};
}

// Data area of the machine tests: INTEGER at 0 and 2, LONG at 4, DOUBLE at 8,
// strings at 16 and 22, the result at 32 (DOUBLE) or 40 (string).
constexpr uint16_t I0 = 0, I2 = 2, L4 = 4, D8 = 8, S16 = 16, S22 = 22, RESULT = 32, TEXT = 40;

void setLong(Assembler& a, uint16_t at, int32_t v) { store<int32_t>(a.data(at, 4), v); }
// An MRSTRING takes 6 bytes in the data area, which is why the string after the one at 16 begins
// at 22.
void setString(Assembler& a, uint16_t at, const char* text) {
  reinterpret_cast<MRSTRING*>(a.data(at, 6))->COPYNATIVE(text, 0);
}
// Strings left in the data area after a run still hold their text and have to be released by hand.
// A test that uses other offsets must release those itself.
void releaseStrings(Assembler& a) {
  for (uint16_t at : {S16, S22, TEXT}) reinterpret_cast<MRSTRING*>(a.data(at, 6))->DELETE();
}

}  // namespace

TEST(NativeSignature, LettersGiveTheBlockLayout) {
  struct Case {
    const char* name;
    bool callable;
    // The sum of the parameters' sizes. In F#CVIDL the letters after # are the convention C, the
    // result V and the parameters I, D and L: 2 + 8 + 4 = 14, with offsets 0, 2 and 10. With P the
    // same parameters are laid out from the top: 12, 4, 0. A pointer for the result is not
    // counted, as F#PDDDI shows with 8 + 8 + 2 = 18.
    uint16_t blockBytes;
    std::vector<uint16_t> offsets;
  };
  const Case cases[] = {
      {"F#CVIDL", true, 14, {0, 2, 10}},  // CDECL: the first parameter lies lowest
      {"F#PVIDL", true, 14, {12, 4, 0}},  // PASCAL: the last one does
      {"F#PDDDI", true, 18, {10, 2, 0}},  // two doubles and an integer by value
      {"F#CVidl", true, 12, {0, 4, 8}},   // by reference: a 4-byte address each
      {"F#CLCF", true, 8, {0, 4}},
      {"F#CV", true, 0, {}},
      {"F#BVI", false, 0, {}},  // a BASIC procedure is no native function
      {"F#XDD", false, 0, {}},
      {"F#CVR", false, 0, {}},  // records and arrays cannot be passed
      {"F#CVA", false, 0, {}},
      {"F#CV.I", false, 0, {}},
      {"F", false, 0, {}},
  };
  for (const Case& c : cases) {
    native::NativeSignature s;
    ASSERT_EQ(native::parseSignature(c.name, s), c.callable) << c.name;
    // A refused name has no layout to compare.
    if (!c.callable) continue;
    EXPECT_EQ(s.blockBytes, c.blockBytes) << c.name;
    ASSERT_EQ(s.count, c.offsets.size()) << c.name;
    for (size_t i = 0; i < c.offsets.size(); ++i) EXPECT_EQ(s.offsets[i], c.offsets[i]) << c.name;
  }
}

// Values of every numeric kind and both argument orders; the result goes
// through the link entry into the accumulator.
TEST(NativeCall, ValuesInBothArgumentOrders) {
  struct Case {
    const char* symbol;
    const char* decorated;
    // CDECL callers push the last parameter first, PASCAL callers the first one first. Both
    // FIXTURE_SUB16 cases therefore have to give 10 - 3 = 7, though they push in opposite order.
    std::vector<std::pair<uint8_t, uint16_t>> pushes;  // type, data offset, in push order
    double expected;
  };
  const Case cases[] = {
      {"fixture_sub16", "FIXTURE_SUB16#CIII", {{DT_INTEGER, I2}, {DT_INTEGER, I0}}, 10 - 3},
      {"fixture_sub16", "FIXTURE_SUB16#PIII", {{DT_INTEGER, I0}, {DT_INTEGER, I2}}, 10 - 3},
      {"fixture_scale",
       "FIXTURE_SCALE#CDDIL",
       {{DT_LONG, L4}, {DT_INTEGER, I2}, {DT_DOUBLE, D8}},
       2.25 * 3 - 70000},
      // PASCAL: the result D is a pointer to a double.
      {"fixture_half", "FIXTURE_HALF#PDD", {{DT_DOUBLE, D8}}, 1.125},
      {"fixture_answer", "FIXTURE_ANSWER#CL", {}, 42},
  };
  for (const Case& c : cases) {
    auto p = procedure(c.symbol, c.decorated);
    Assembler a;
    // Opcodes for the data types follow each other, so adding the type to OP_PUSH selects the
    // right one.
    for (auto [type, at] : c.pushes) a.emit(uint8_t(OP_PUSH + type), AM_DATA, at);
    // Operand 1 calls the first link entry. The tests with more entries call the second with 3 and
    // the third with 5, so entry i, counted from 0, is called with 2 * i + 1.
    a.emit(OP_CALL, AM_IMMCODE, 1);
    // Integer results are stored as doubles too, because the accumulator holds each of these
    // results as a number.
    a.emit(OP_ST + DT_DOUBLE, AM_DATA, RESULT);
    a.emit(OP_END);
    a.setLinks({nativeLink(c.decorated, *p)});
    a.build();
    a.setInt(I0, 10);
    a.setInt(I2, 3);
    setLong(a, L4, -70000);
    a.setDouble(D8, 2.25);
    VM* vm;
    // Passing &vm keeps the machine after the run, so that its stack can be checked; the test has
    // to delete it.
    EXPECT_EQ(runProgram(a, &vm), 0) << c.decorated;
    EXPECT_EQ(a.dataDouble(RESULT), c.expected) << c.decorated;
    // 1024 is the stack pointer with nothing pushed. It must be reached with both conventions,
    // whichever side removes the arguments natively.
    EXPECT_EQ(vm->sp, 1024) << c.decorated << ": the arguments are removed";
    EXPECT_STREQ(VM::GETFUNCTIONNAME(), c.decorated);
    delete vm;
  }
}

TEST(NativeCall, ByReferenceWritesLandInTheVariablesAndNowhereElse) {
  auto bump = procedure("fixture_bump", "FIXTURE_BUMP#CVild");
  auto next = procedure("fixture_overwrite_next", "FIXTURE_OVERWRITE_NEXT#CVi");
  Assembler a;
  // CDECL again: the double is the last parameter and is pushed first, the integer last.
  a.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, D8);
  a.emit(OP_PUSHADDR + DT_LONG, AM_DATA, L4);
  a.emit(OP_PUSHADDR + DT_INTEGER, AM_DATA, I0);
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_PUSHADDR + DT_INTEGER, AM_DATA, I0);
  a.emit(OP_CALL, AM_IMMCODE, 3);  // writes its integer and the two bytes after it
  a.emit(OP_END);
  a.setLinks(
      {nativeLink("FIXTURE_BUMP#CVild", *bump), nativeLink("FIXTURE_OVERWRITE_NEXT#CVi", *next)});
  a.build();
  a.setInt(I0, 41);
  a.setInt(I2, 99);
  setLong(a, L4, 21);
  a.setDouble(D8, 1.0);
  EXPECT_EQ(runProgram(a), 0);
  // The second call wins over the first: 41 becomes 42 in fixture_bump and then 1 in
  // fixture_overwrite_next.
  EXPECT_EQ(a.dataInt(I0), 1);  // 41 + 1, then overwritten with 1
  // I2 directly follows I0 in the data area. The function writes four bytes, but only the two that
  // belong to an INTEGER may come back.
  EXPECT_EQ(a.dataInt(I2), 99) << "the native side reached a neighbouring variable";
  EXPECT_EQ(a.dataLong(L4), 42);
  EXPECT_EQ(a.dataDouble(D8), 1.5);
}

TEST(NativeCall, NullAndBadAddresses) {
  auto isNull = procedure("fixture_is_null", "FIXTURE_IS_NULL#CLi");
  Assembler a;
  // The zeros must reach the function as a null pointer, which it answers with 1.
  a.emit(OP_RESERVE, AM_IMM, 4);  // an omitted argument: four zero bytes
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, RESULT);
  // A LONG has the four bytes of a far address, so the block has the right size and only its
  // content is wrong. The call has to end the run with an error instead of handing the number on
  // as an address.
  a.emit(OP_PUSH + DT_LONG, AM_DATA, L4);  // a number that is no far address
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_END);
  a.setLinks({nativeLink("FIXTURE_IS_NULL#CLi", *isNull)});
  a.build();
  setLong(a, L4, 0x7FF00010);
  EXPECT_EQ(runProgram(a), mirel::ERR_BAD_POINTER);
  // Stored before the second call failed, so the first call's result is still there.
  EXPECT_EQ(a.dataDouble(RESULT), 1.0);
}

TEST(NativeCall, TextsAndStrings) {
  auto length = procedure("fixture_length", "FIXTURE_LENGTH#CLC");
  auto upper = procedure("fixture_upper", "FIXTURE_UPPER#CVC");
  auto greeting = procedure("fixture_greeting", "FIXTURE_GREETING#CC");
  auto noText = procedure("fixture_no_text", "FIXTURE_NO_TEXT#CC");
  auto stringLength = procedure("fixture_string_length", "FIXTURE_STRING_LENGTH#CLF");
  auto made = procedure("fixture_make_string", "FIXTURE_MAKE_STRING#CF");
  Assembler a;
  // This one constant is passed to a function that writes and is loaded again afterwards, to show
  // that it kept its letters.
  uint16_t constant = a.constString("constant");
  a.emit(OP_PUSHSTRPTR, AM_DATA, S16);
  a.emit(OP_CALL, AM_IMMCODE, 1);  // length of "hello"
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, RESULT);
  // The same variable as in the first call, whose length was taken before its text is changed
  // here.
  a.emit(OP_PUSHSTRPTR, AM_DATA, S16);
  a.emit(OP_CALL, AM_IMMCODE, 3);  // upper-cases the variable
  a.emit(OP_PUSHSTRPTR, AM_CONST, constant);
  a.emit(OP_CALL, AM_IMMCODE, 3);  // a constant is not written
  // Copies the constant into a variable, where it can be compared after the run.
  a.emit(OP_LD + DT_STRING, AM_CONST, constant);
  a.emit(OP_ST + DT_STRING, AM_DATA, S22);
  a.emit(OP_CALL, AM_IMMCODE, 5);
  a.emit(OP_ST + DT_STRING, AM_DATA, TEXT);
  a.emit(OP_CALL, AM_IMMCODE, 7);  // a null text is the empty string
  a.emit(OP_ST + DT_STRING, AM_DATA, 48);
  // The letter F takes the string itself, so its address is pushed, where the letter C takes the
  // text by OP_PUSHSTRPTR. The string is the greeting stored above, and 17 is the length of "hello
  // from native".
  a.emit(OP_PUSHADDR + DT_STRING, AM_DATA, TEXT);
  a.emit(OP_CALL, AM_IMMCODE, 9);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, D8);
  // This string is made on the native side and returned as a string, not as a text to be copied
  // into one.
  a.emit(OP_CALL, AM_IMMCODE, 11);
  a.emit(OP_ST + DT_STRING, AM_DATA, 56);
  a.emit(OP_END);
  a.setLinks({nativeLink("FIXTURE_LENGTH#CLC", *length), nativeLink("FIXTURE_UPPER#CVC", *upper),
              nativeLink("FIXTURE_GREETING#CC", *greeting),
              nativeLink("FIXTURE_NO_TEXT#CC", *noText),
              nativeLink("FIXTURE_STRING_LENGTH#CLF", *stringLength),
              nativeLink("FIXTURE_MAKE_STRING#CF", *made)});
  a.build();
  setString(a, S16, "hello");
  EXPECT_EQ(runProgram(a), 0);
  EXPECT_EQ(a.dataDouble(RESULT), 5.0);
  EXPECT_EQ(a.dataString(S16), "HELLO");
  EXPECT_EQ(a.dataString(S22), "constant");
  EXPECT_EQ(a.dataString(TEXT), "hello from native");
  EXPECT_EQ(a.dataString(48), "");
  EXPECT_EQ(a.dataDouble(D8), 17.0);
  EXPECT_EQ(a.dataString(56), "made natively");
  releaseStrings(a);
  // These two offsets are not among those releaseStrings() knows.
  for (uint16_t at : {48, 56}) reinterpret_cast<MRSTRING*>(a.data(at, 6))->DELETE();
}

TEST(NativeCall, CallExtReadsTheBlockByTheLettersAlone) {
  Assembler a;
  a.emit(OP_END);
  // The program is a lone END and is never run: CALLEXT needs a machine for its accumulator, but
  // no link entry and no prepared procedure.
  VM vm(nullptr, &a.build());
  // PASCAL, result D through a pointer, one double by value.
  unsigned char block[18] = {};
  // The block holds just the double, as the pointer for the result is not part of it: 9.0 / 2 =
  // 4.5.
  store<double>(block, 9.0);
  vm.CALLEXT("FIXTURE_HALF#PDD", dlsym(fixture(), "fixture_half"), block);
  EXPECT_EQ(ERRCODE, 0);
  EXPECT_EQ(vm.accType, DT_DOUBLE);
  EXPECT_EQ(vm.acc.number, 4.5);
  EXPECT_STREQ(VM::GETFUNCTIONNAME(), "FIXTURE_HALF#PDD");
  EXPECT_EQ(THISVM, nullptr) << "THISVM is restored";
  // CDECL: the double comes back by value; D, I, L lie in parameter order.
  store<double>(block, 1.5);
  store<int16_t>(block + 8, 4);
  // D takes 0 to 7, I 8 and 9, L 10 to 13. That gives 1.5 * 4 + 100 = 106.
  store<int32_t>(block + 10, 100);
  vm.CALLEXT("FIXTURE_SCALE#CDDIL", dlsym(fixture(), "fixture_scale"), block);
  EXPECT_EQ(vm.acc.number, 106.0);
  // A 16-bit result, sign-extended.
  store<int16_t>(block, 3);
  store<int16_t>(block + 2, 5);
  vm.CALLEXT("FIXTURE_SUB16#CIII", dlsym(fixture(), "fixture_sub16"), block);
  // 3 - 5 = -2. Without the sign extension the 16 bits would read as 65534.
  EXPECT_EQ(vm.acc.number, -2.0);
  // A BASIC procedure is no external function.
  vm.CALLEXT("F#BVI", dlsym(fixture(), "fixture_sub16"), block);
  EXPECT_EQ(ERRCODE, mirel::ERR_INTERNAL);
  // ERRCODE is global and outlives this machine, so the expected error must not reach the next
  // test.
  ERRCODE = 0;
}

TEST(NativeCall, CodeCalledFromTheMachineReachesItsDialog) {
  auto tag = procedure("fixture_dialog_tag", "FIXTURE_DIALOG_TAG#CL");
  Assembler a;
  a.emit(OP_CALL, AM_IMMCODE, 1);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, RESULT);
  a.emit(OP_END);
  a.setLinks({nativeLink("FIXTURE_DIALOG_TAG#CL", *tag)});
  int32_t dialog = 1234;
  {
    VM vm(nullptr, &a.build());
    // Set before RUN(), since the native function asks for it during the call. The dialog is only
    // an address here: behind it lies the number 1234, which the function returns.
    vm.currentDialog = reinterpret_cast<MRIDIALOG*>(&dialog);
    EXPECT_EQ(vm.RUN(), 0);
  }
  EXPECT_EQ(a.dataDouble(RESULT), 1234.0);
  // With no machine executing there is no dialog, and setting one does nothing.
  ASSERT_EQ(THISVM, nullptr);
  VM::SETCURDLG(reinterpret_cast<MRIDIALOG*>(&dialog));
  EXPECT_EQ(VM::GETCURDLG(), nullptr);
  EXPECT_EQ(VM::GETAPPLICATION(), nullptr);
}

// ------------------------------------------------------- the host's resolver

namespace {

// Members are destroyed in reverse order and after the destructor's body: the program is unloaded
// first, then the image is released, and last the resolver that found its functions.
struct LoadedNative {
  NativeResolver resolver;
  ImagePtr image;
  LoadedProgram* program = nullptr;
  LoadError error;
  // The image is owned before loading starts, so it is released even when loading fails.
  explicit LoadedNative(PROGRAMIMAGE* made) : image(made) {
    PROGRAMIMAGE* list[] = {made};
    program = loadProgram(list, 1, &resolver, nullptr, error);
  }
  // Also runs after a failed load, when `program` is null.
  ~LoadedNative() { unloadProgram(program); }
};

}  // namespace

TEST(NativeResolver, FindsLibcFunctionsByTheirLowerCaseNameAndCallsThem) {
  ImageBuilder b;
  // The string variable takes 0 to 5, the two LONG results 6 to 9 and 10 to 13.
  b.dataArea(16);
  int16_t code = b.codeArea();
  int16_t libc = b.library("libc.so.6");
  b.external(code, "STRLEN#CLC", 0, 4, DT_LONG, libc);
  b.external(code, "ATOI#CLC", 1, 4, DT_LONG, libc);
  // strlen gives 14 for the whole text, while atoi stops at the space and gives 12345, so the two
  // results can't be mistaken for each other.
  uint16_t text = b.addString("12345 and more");
  b.emit(OP_LD + DT_STRING, AM_CONST, text);
  b.emit(OP_ST + DT_STRING, AM_DATA, 0);
  b.emit(OP_PUSHSTRPTR, AM_DATA, 0);
  b.emit(OP_CALL, AM_IMMCODE, 1);
  b.emit(OP_ST + DT_LONG, AM_DATA, 6);
  b.emit(OP_PUSHSTRPTR, AM_CONST, text);
  b.emit(OP_CALL, AM_IMMCODE, 3);
  b.emit(OP_ST + DT_LONG, AM_DATA, 10);
  // The program frees its string variable itself, as the test doesn't release it afterwards.
  b.emit(OP_FREESTR, AM_DATA, 0);
  b.emit(OP_END);
  LoadedNative loaded(b.image());
  ASSERT_NE(loaded.program, nullptr) << loaded.error.code << " " << loaded.error.argument;
  VMDATA* data = loadedModuleData(loaded.program, 0);
  // Declared after `loaded` and so destroyed before it, while the module's data still exists.
  VM vm(nullptr, data);
  EXPECT_EQ(vm.RUN(), 0);
  unsigned char* area = corekit::farResolve(data->zoneBase[0], 16);
  EXPECT_EQ(load<int32_t>(area + 6), 14);
  EXPECT_EQ(load<int32_t>(area + 10), 12345);
}

TEST(NativeResolver, ANameAsRecordedComesBeforeItsLowerCase) {
  ImageBuilder b;
  b.dataArea(8);
  int16_t code = b.codeArea();
  // The name has no lower-case letters, so a lookup that tried lower case first would ask for
  // another symbol. The 1 expected below tells that the function with the recorded name was
  // called.
  b.external(code, "FIXTURE_EXACT#CL", 0, 0, DT_LONG, b.library(NATIVE_FIXTURE));
  b.emit(OP_CALL, AM_IMMCODE, 1);
  b.emit(OP_ST + DT_LONG, AM_DATA, 0);
  b.emit(OP_END);
  LoadedNative loaded(b.image());
  ASSERT_NE(loaded.program, nullptr) << loaded.error.code;
  VMDATA* data = loadedModuleData(loaded.program, 0);
  VM vm(nullptr, data);
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(load<int32_t>(corekit::farResolve(data->zoneBase[0], 4)), 1);
}

TEST(NativeResolver, MissingLibrariesAndFunctionsAreLoadErrorsWithTheirNames) {
  struct Case {
    const char* library;
    const char* decorated;
    // What the program claims to push. Two INTEGER parameters make 4 bytes, so a claim of 8 is
    // refused, and so is a DOUBLE result where the letters say I. The last case makes the right
    // claims for the same function and loads, so the refusals come from the mismatch alone.
    uint16_t argBytes;
    int16_t resultType;
    int16_t code;
    // The name the error has to carry: the library's when that is missing, otherwise the whole
    // decorated name. It is empty when loading succeeds.
    const char* argument;
  };
  const Case cases[] = {
      {"libnothing-here.so", "F#CV", 0, DT_VOID, ERR_LIBRARY_NOT_FOUND, "libnothing-here.so"},
      {NATIVE_FIXTURE, "FIXTURE_MISSING#CV", 0, DT_VOID, ERR_PROCEDURE_NOT_FOUND,
       "FIXTURE_MISSING#CV"},
      // The block the caller pushes must be the one the letters describe.
      {NATIVE_FIXTURE, "FIXTURE_SUB16#CIII", 8, DT_INTEGER, ERR_PROCEDURE_NOT_FOUND,
       "FIXTURE_SUB16#CIII"},
      {NATIVE_FIXTURE, "FIXTURE_SUB16#CIII", 4, DT_DOUBLE, ERR_PROCEDURE_NOT_FOUND,
       "FIXTURE_SUB16#CIII"},
      {NATIVE_FIXTURE, "FIXTURE_ANSWER#CLR", 4, DT_LONG, ERR_PROCEDURE_NOT_FOUND,
       "FIXTURE_ANSWER#CLR"},
      {NATIVE_FIXTURE, "FIXTURE_SUB16#CIII", 4, DT_INTEGER, 0, ""},
  };
  for (const Case& c : cases) {
    ImageBuilder b;
    b.external(b.codeArea(), c.decorated, 0, c.argBytes, uint8_t(c.resultType),
               b.library(c.library));
    // The function is never called, so the errors have to come from loading alone.
    b.emit(OP_END);
    LoadedNative loaded(b.image());
    EXPECT_EQ(loaded.error.code, c.code) << c.decorated;
    EXPECT_STREQ(loaded.error.argument, c.argument) << c.decorated;
    EXPECT_EQ(loaded.program != nullptr, c.code == 0) << c.decorated;
  }
}
