// The call compiler on expressions: folding of built-in functions, the
// rewritten calls, argument checks, the fixed-length write-back of BASIC
// procedures, and a host command run without a host link.
#include "compiler/expressions/call_compiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/expressions/expression_errors.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"
#include "tests/calls/call_listing.h"
#include "tests/expressions/expression_fixture.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

// Checks the call compiler by parsing short BASIC expressions over a fixed set of variables and
// comparing the folded constant, the listed instructions or the reported diagnostics. Code goes
// into one growing buffer, so a listing starts at the length noted before the parse. Procedure
// names in a listing come from the chains of calls still waiting for an address, so the listing
// has to be made before those chains are patched. The parameterized fixtures derive from this one
// and differ only in their case type. The last test instead compiles, loads and runs a whole
// program.
class CallTest : public ExpressionTest {
 protected:
  void SetUp() override {
    ExpressionTest::SetUp();
    // The order of these declarations fixes the offsets written in the expected listings. The
    // sizes 6, 2, 8, 5, 4 and 4 add up to 29, so the first string temporary appears as DATA 29. A
    // new variable here would move it in every listing that uses one.
    a = Variable("A", DT_STRING);          // 0
    n = Variable("N", DT_INTEGER);         // 6
    x = Variable("X", DT_DOUBLE);          // 8
    f = Variable("F", DT_FIXSTRING, 5);    // 16
    arr = Array("ARR", DT_DOUBLE, 1);      // 21
    names = Array("NAMES", DT_STRING, 1);  // 25
  }

  // The code of one expression; calls name their procedure.
  Lines Generated(const std::string& source) {
    // Taken before the parse, so that any code emitted from here on belongs to the listing.
    uint16_t before = Job().codeEmitter->CodeLength();
    Expression& e = Parse(source);
    GenerateExpression(&e);
    return ListFrom(before);
  }

  // The code of a call standing as a statement.
  Lines GeneratedStatement(const std::string& source) {
    uint16_t before = Job().codeEmitter->CodeLength();
    Expression& e = Parse(source);
    // EXPECT does not stop the test, so the kind is tested again before the cast. Calling
    // CompileCall directly asks for no value, which lets procedures without a result through.
    EXPECT_EQ(e.root->NodeKind(), NK_CALL) << source;
    if (e.root->NodeKind() == NK_CALL) CompileCall(*static_cast<CallNode*>(e.root));
    return ListFrom(before);
  }

  // Lists the code from `before` to the end of the buffer, with each waiting CALL named after its
  // procedure.
  Lines ListFrom(uint16_t before) {
    // A waiting CALL holds the link of its procedure's chain: follow every
    // procedure's chain to name its calls.
    std::map<uint16_t, std::string> callers;
    for (Symbol* s = Job().globalScope->First(SK_PROCEDURE); s != nullptr;
         s = Job().globalScope->Next()) {
      auto* proc = static_cast<ProcedureSymbol*>(s);
      // The procedure's address field holds the newest waiting operand, and each operand holds the
      // address of the one before it; 0 ends the chain. This reading is only right while the
      // procedure is undefined and its calls are unpatched.
      for (uint16_t at = proc->address; at != 0; at = Job().codeEmitter->CodeWord(at)) {
        callers[at] = proc->DecoratedName();
      }
    }
    const GrowBuffer& code = Job().codeEmitter->Code();
    const GrowBuffer& pool = Job().codeEmitter->Pool();
    // ListCode sees a slice that begins at `before` and counts addresses from 0, while the map is
    // keyed by addresses in the whole buffer, so the callback adds `before` back. A CALL's operand
    // A is its first word, which makes the instruction address and the chain address the same.
    return ListCode(code.Data() + before, uint16_t(code.Length() - before), pool.Data(),
                    pool.Length(),
                    [&](uint16_t at, uint16_t) { return callers[uint16_t(at + before)]; });
  }

  // A BASIC procedure declared with the given parameter types.
  ProcedureSymbol* BasicProcedure(const char* name, int16_t result,
                                  std::initializer_list<std::pair<int16_t, uint16_t>> params) {
    // The new procedure gets no code, so calls to it stay in its chain, where ListFrom finds them.
    ProcedureSymbol* proc = ProcedureSymbol::Create(Job().globalScope, name, result);
    int16_t k = 0;
    for (auto [type, size] : params) {
      // Parameters are named P1, P2 and so on. A single digit is built, so the names hold for up
      // to nine parameters.
      char parameter[8] = {'P', char('1' + k), 0};
      Symbol* p = Symbol::CreateVariable(proc->locals, parameter, type, size);
      p->typeFixed = 1;
      p->mode = STORAGE_BYREF;
      // By-reference parameters take a 4-byte address each, giving 0, 4, 8. The increment sits in
      // the last statement because the name above still needs the old k.
      p->address = uint16_t(4 * k++);
    }
    proc->paramCount = k;
    return proc;
  }

  Symbol *a, *n, *x, *f;
  ArraySymbol *arr, *names;
};

// A call expected to become a constant. The value is compared as a double whatever the result type
// is. A rejected argument still folds, to 0 of the listed type, and `codes` then holds the
// diagnostic.
struct FoldCase {
  const char* source;
  double value;
  int16_t type;
  std::vector<int16_t> codes;
};

// googletest prints a parameter through this operator, so a failure shows the BASIC source.
std::ostream& operator<<(std::ostream& out, const FoldCase& c) { return out << c.source; }

// WithParamInterface adds GetParam without a second Test base, which CallTest already brings.
class FoldTest : public CallTest, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(FoldTest, FoldsToTheConstant) {
  Expression& e = Parse(GetParam().source);
  // Stops the test here, since the value read below has a meaning only for a constant.
  ASSERT_TRUE(IsConstant(&e)) << GetParam().source;
  EXPECT_EQ(ConstValue(&e), GetParam().value);
  EXPECT_EQ(ExprType(&e), GetParam().type);
  EXPECT_EQ(Codes(), GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Builtins, FoldTest,
    ::testing::Values(
        FoldCase{"CINT(2.5)", 3, DT_INTEGER, {}}, FoldCase{"CINT(-2.5)", -3, DT_INTEGER, {}},
        FoldCase{"CINT(40000)", 0, DT_INTEGER, {6}}, FoldCase{"CLNG(-2.5)", -3, DT_LONG, {}},
        FoldCase{"CLNG(3E9)", 0, DT_LONG, {6}}, FoldCase{"INT(-0.5)", -1, DT_LONG, {}},
        FoldCase{"INT(2.7)", 2, DT_LONG, {}}, FoldCase{"FIX(-2.7)", -2, DT_LONG, {}},
        // Beyond the LONG range the whole number stays a DOUBLE.
        FoldCase{"INT(1E12 + .5)", 1e12, DT_DOUBLE, {}}, FoldCase{"CDBL(7)", 7, DT_DOUBLE, {}},
        FoldCase{"CSNG(\"a\")", 0, DT_DOUBLE, {13}}, FoldCase{"ASC(\"A\")", 65, DT_INTEGER, {}},
        FoldCase{"ASC(\"\xE9\")", -23, DT_INTEGER, {}}, FoldCase{"ASC(\"\")", 0, DT_INTEGER, {}},
        FoldCase{"ASC(5)", 0, DT_INTEGER, {13}}, FoldCase{"LEN(N)", 2, DT_INTEGER, {}},
        FoldCase{"LEN(X)", 8, DT_INTEGER, {}}, FoldCase{"LEN(ARR(1))", 8, DT_INTEGER, {}}));

TEST_F(CallTest, ChrFoldsToATextButLeavesZeroToTheInstruction) {
  Expression& letter = Parse("CHR(65)");
  ASSERT_TRUE(IsConstant(&letter));
  EXPECT_STREQ(ConstText(&letter), "A");
  // A zero character would end the constant's text at once and look like an empty string, so this
  // case is left to run time.
  EXPECT_EQ(Generated("CHR(0)"), (Lines{"LD.I IMM 0", "CHR ACC"}));
  // 300 does not fit a character: the result is still a constant, but an empty one, and code 6 is
  // reported.
  Expression& wide = Parse("CHR(300)");
  EXPECT_STREQ(ConstText(&wide), "");
  EXPECT_EQ(Codes(), (std::vector<int16_t>{6}));
}

struct ShapeCase {
  const char* source;
  Lines code;
};

std::ostream& operator<<(std::ostream& out, const ShapeCase& c) { return out << c.source; }

class CallShapeTest : public CallTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CallShapeTest, EmitsTheShape) {
  EXPECT_EQ(Generated(GetParam().source), GetParam().code);
  // A matching listing is not enough; the call must also compile without a diagnostic.
  EXPECT_EQ(Codes(), std::vector<int16_t>{});
}

// Arguments are pushed last to first, as addresses, and STACK offsets count from the current top.
// In LEFT(A, 2) the value 2 is pushed, then its address at STACK 0, then the address of A: two
// addresses make the 8 of the CALL, and DROP removes the 2-byte value afterwards. In STRING(3, 65)
// the value 65 lies at STACK 2 under the 3; once its 4-byte address is pushed, the 3 is found at
// STACK 4. An omitted argument keeps its place through RESERVE, as in MID(A, 2), or gets a
// default, as the start 1 of INSTR.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallShapeTest,
    ::testing::Values(
        ShapeCase{"LEFT(A, 2)",
                  {"PUSH.I IMM 2", "PUSHADDR.I STACK 0", "PUSHADDR.C DATA 0", "CALL LEFT#XFFI 8",
                   "DROP IMM 2"}},
        ShapeCase{"MID(A, 2)",
                  {"PUSH.I IMM 2", "RESERVE IMM 4", "PUSHADDR.I STACK 4", "PUSHADDR.C DATA 0",
                   "CALL MID#XFFII 12", "DROP IMM 2"}},
        ShapeCase{"INSTR(A, \"x\")",
                  {"PUSH.I IMM 1", "PUSHADDR.C CONST \"x\"", "PUSHADDR.C DATA 0",
                   "PUSHADDR.I STACK 8", "CALL INSTR#XDIFF 12", "DROP IMM 2"}},
        ShapeCase{"CINT(X)", {"LD.D DATA 8", "ROUND ACC"}}, ShapeCase{"CDBL(N)", {"LD.I DATA 6"}},
        ShapeCase{
            "ABS(N)",
            {"LD.I DATA 6", "PUSH.D ACC", "PUSHADDR.D STACK 0", "CALL ABS#XDD 4", "DROP IMM 8"}},
        // A fixed-length string and a computed string get temporaries.
        ShapeCase{"UCASE(F)",
                  {"SETFIXLEN IMM 5", "LD.F DATA 16", "ST.C DATA 29", "PUSHADDR.C DATA 29",
                   "CALL UCASE#XFF 4", "FREESTR DATA 29"}},
        ShapeCase{"VAL(A + \"1\")",
                  {"LD.C DATA 0", "CONCAT.C CONST \"1\"", "ST.C DATA 29", "PUSHSTRPTR DATA 29",
                   "CALL VAL#XDC 4", "FREESTR DATA 29"}},
        ShapeCase{"VAL(A)", {"PUSHSTRPTR DATA 0", "CALL VAL#XDC 4"}},
        // Whole arrays pass the address of their cell; LEN of a whole array
        // of any element type is @LEN.
        ShapeCase{"LEN(ARR())", {"PUSHADDR.V DATA 21", "CALL @LEN#XDA 4"}},
        ShapeCase{"LEN(NAMES())", {"PUSHADDR.V DATA 25", "CALL @LEN#XDA 4"}},
        ShapeCase{"LEN(NAMES(2))",
                  {"ARRAY DATA 25", "INDEX.I IMM 2", "PUSHADDR.C ELEMENT 1", "CALL LEN#XDF 4"}},
        // STRING, also written as the keyword, takes a character as a string
        // or as a code.
        ShapeCase{"STRING(3, \"x\")",
                  {"PUSH.I IMM 3", "PUSHADDR.C CONST \"x\"", "PUSHADDR.I STACK 4",
                   "CALL STRING#XFIF 8", "DROP IMM 2"}},
        ShapeCase{"STRING(3, 65)",
                  {"PUSH.I IMM 65", "PUSH.I IMM 3", "PUSHADDR.I STACK 2", "PUSHADDR.I STACK 4",
                   "CALL STRING@#XFII 8", "DROP IMM 4"}},
        ShapeCase{"UBOUND(ARR)", {"RESERVE IMM 4", "PUSHADDR.V DATA 21", "CALL UBOUND#XDAI 8"}},
        ShapeCase{"VARPTR(N)", {"PUSHADDR.I DATA 6", "CALL VARPTR#XDA 4"}},
        ShapeCase{"STR(X * 2)",
                  {"LD.D DATA 8", "MUL.D CONST 2", "PUSH.D ACC", "RESERVE IMM 4",
                   "PUSHADDR.D STACK 4", "CALL STR#XCDC 8", "DROP IMM 8"}}));

// A faulty call and the exact list of reports it must cause, each a code with the name it
// concerns. An extra follow-up report fails the case too.
struct CallErrorCase {
  const char* source;
  std::vector<Reported> reported;
};

std::ostream& operator<<(std::ostream& out, const CallErrorCase& c) { return out << c.source; }

class CallErrorTest : public CallTest, public ::testing::WithParamInterface<CallErrorCase> {};

TEST_P(CallErrorTest, Reports) {
  // The listing is dropped; only the diagnostics count here.
  Generated(GetParam().source);
  EXPECT_EQ(reported, GetParam().reported);
}

// Code 1025 stands for a wrong number or kind of arguments, and 6 for a constant that does not fit
// the parameter: 40000 is beyond INTEGER, 1.5 would lose its fraction, 3E9 is beyond LONG. In
// ABS(BEEP) the report names the inner call, which lacks the value, and ABS adds none of its own.
INSTANTIATE_TEST_SUITE_P(Calls, CallErrorTest,
                         ::testing::Values(CallErrorCase{"MID(A)", {{1025, "MID"}}},
                                           CallErrorCase{"MID(A, 1, 2, 3)", {{1025, "MID"}}},
                                           CallErrorCase{"LEFT(X, 1)", {{1025, "LEFT"}}},
                                           CallErrorCase{"LEFT(A, A)", {{1025, "LEFT"}}},
                                           CallErrorCase{"LEFT(ARR(), 1)", {{1025, "LEFT"}}},
                                           CallErrorCase{"SPACE(40000)", {{6, "SPACE"}}},
                                           CallErrorCase{"SPACE(1.5)", {{6, "SPACE"}}},
                                           CallErrorCase{"HEX(3E9)", {{6, "HEX"}}},
                                           CallErrorCase{"LBOUND(X)", {{1025, "LBOUND"}}},
                                           CallErrorCase{"LEN(X + 1)", {{1025, "LEN"}}},
                                           CallErrorCase{"STRING(3)", {{1025, "STRING"}}},
                                           // No result to use as a value: a built-in, a
                                           // host command, a BASIC SUB.
                                           CallErrorCase{"BEEP", {{1017, "BEEP"}}},
                                           CallErrorCase{"RANDOMIZE(3)", {{1017, "RANDOMIZE"}}},
                                           CallErrorCase{"ABS(BEEP)", {{1017, "BEEP"}}},
                                           CallErrorCase{"INSERTTABLE", {{1017, "INSERTTABLE"}}},
                                           CallErrorCase{"SETSIZE(1)", {{1017, "SETSIZE"}}}));

// The rule of a value without a result holds wherever a value is compiled.
TEST_F(CallTest, ASubWithoutAResultUsedAsAValueReports1017) {
  BasicProcedure("SOMESUB", DT_VOID, {{DT_DOUBLE, 8}});
  // Both assignments are reported, so the error in the first line must not keep the second from
  // being compiled.
  Compile("X = SOMESUB(1)\nA = INSERTTABLE");
  EXPECT_EQ(reported, (std::vector<Reported>{{1017, "SOMESUB"}, {1017, "INSERTTABLE"}}));
}

TEST_F(CallTest, RplstrChangesOnlyAVariable) {
  // A constant, a computed string and a function result: none has a variable behind it that could
  // take the change.
  for (const char* target : {"\"abc\"", "A + \"x\"", "LEFT(A, 1)"}) {
    // Each target is judged alone, without the reports of the one before.
    reported.clear();
    GeneratedStatement(std::string("RPLSTR(") + target + ", 1, \"x\")");
    EXPECT_EQ(reported, (std::vector<Reported>{{1025, "RPLSTR"}})) << target;
  }
}

// RPLSTR changes the temporary of a fixed-length string in place: the
// temporary goes back into the variable.
TEST_F(CallTest, RplstrOnAFixedLengthStringWritesItBack) {
  // The temporary at 29 is loaded back, set to length 5 and stored in F at 16. FREESTR has to
  // follow that load, because it gives up the text being copied. RPLSTR has no result, so nothing
  // needs saving around the write-back.
  EXPECT_EQ(
      GeneratedStatement("RPLSTR(F, 2, A)"),
      (Lines{"PUSH.I IMM 2", "SETFIXLEN IMM 5", "LD.F DATA 16", "ST.C DATA 29", "PUSHADDR.C DATA 0",
             "PUSHADDR.I STACK 4", "PUSHADDR.C DATA 29", "CALL RPLSTR#XVFIF 12", "LD.C DATA 29",
             "SETFIXLEN IMM 5", "ST.F DATA 16", "FREESTR DATA 29", "DROP IMM 2"}));
  EXPECT_EQ(Codes(), std::vector<int16_t>{});
}

TEST_F(CallTest, AHelperWithAWrongArgumentReports1018) {
  Expression& text = Parse("\"a\"");
  Expression* args[] = {&text};
  // Leaves only what the helper call itself reports.
  reported.clear();
  // True although the argument is wrong: the helper was found, and the mismatch shows only as a
  // report. A helper that does not exist returns false, as the next test expects.
  EXPECT_TRUE(CallHelper("@PRI", DT_VOID, args, 1));
  EXPECT_EQ(reported, (std::vector<Reported>{{1018, "@PRI"}}));
}

TEST_F(CallTest, AMissingHelperReports1018) {
  EXPECT_FALSE(CallHelper("@NOSUCH", DT_VOID, nullptr, 0));
  EXPECT_EQ(reported, (std::vector<Reported>{{1018, "@NOSUCH"}}));
}

TEST_F(CallTest, AFixedLengthStringPassedToBasicIsWrittenBackAfterTheCall) {
  BasicProcedure("CHANGE", DT_DOUBLE, {{DT_STRING, 6}});
  // A BASIC procedure may change any argument, so F is written back here, while UCASE(F) in the
  // table above only frees its temporary. The write-back runs through the accumulator, where LD.C
  // would replace the DOUBLE result.
  EXPECT_EQ(Generated("CHANGE(F)"),
            (Lines{"SETFIXLEN IMM 5", "LD.F DATA 16", "ST.C DATA 29", "PUSHADDR.C DATA 29",
                   "CALL CHANGE#BDC 4",
                   // The result waits on the stack while the variable is written.
                   "PUSH.D ACC", "LD.C DATA 29", "SETFIXLEN IMM 5", "ST.F DATA 16", "POP.D ACC",
                   "FREESTR DATA 29"}));
  EXPECT_EQ(Codes(), std::vector<int16_t>{});
}

TEST_F(CallTest, BasicProceduresTakeEveryArgumentByAddressAndStringsAsMrstrings) {
  BasicProcedure("P2", DT_VOID, {{DT_INTEGER, 2}, {DT_STRING, 6}});
  // Both arguments are variables and their own addresses are pushed, so there is no temporary and
  // no DROP. Two addresses make 8 bytes, with the first parameter on top.
  EXPECT_EQ(GeneratedStatement("P2(N, A)"),
            (Lines{"PUSHADDR.C DATA 0", "PUSHADDR.I DATA 6", "CALL P2#BVIC 8"}));
}

// A procedure of a shared library: values for BYVAL parameters, addresses
// otherwise, and a string always as the pointer to its characters, so that
// the block is the one the decorated name describes.
TEST_F(CallTest, LibraryProceduresPushValuesAddressesAndTextPointers) {
  ProcedureSymbol* proc = BasicProcedure(
      "LIBF", DT_LONG, {{DT_STRING, 4}, {DT_STRING, 4}, {DT_INTEGER, 2}, {DT_DOUBLE, 8}});
  proc->callConv = CK_CDECL;
  proc->library = Symbol::CreateLibraryEntry(Job().libraryTable, "libfix.so", 0)->index;
  // Param counts from one: 2 is the second STRING and 3 the INTEGER. That leaves one string by
  // reference and one by value, which must produce the same push, and the DOUBLE stays an address.
  proc->Param(2)->byVal = 1;
  proc->Param(3)->byVal = 1;
  // Pushed last to first, the block holds a 4-byte address, a 2-byte value and two 4-byte text
  // pointers, 14 bytes in all.
  EXPECT_EQ(Generated("LIBF(A, A, N, X)"),
            (Lines{"PUSHADDR.D DATA 8", "PUSH.I DATA 6", "PUSHSTRPTR DATA 0", "PUSHSTRPTR DATA 0",
                   "CALL LIBF#CLCCId 14"}));
  EXPECT_EQ(Codes(), std::vector<int16_t>{});
}

// The run time reports a host command without a host link as 994 with the
// command's number.
TEST(HostCommandRun, WithoutAHostLinkRaises994WithTheCommandNumber) {
  CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile("X$ = GETSELECTEDTEXT\n");
  ASSERT_NE(image, nullptr);
  PROGRAMIMAGE* list[] = {image};
  LoadError error{};
  LoadedProgram* program = loadProgram(list, 1, nullptr, nullptr, error);
  // The machine below needs a loaded program, so a failed load ends the test and prints its code.
  ASSERT_NE(program, nullptr) << error.code;
  {
    // The machine works on the loaded module's data. The inner block destroys it before
    // unloadProgram takes that data away.
    VM machine(nullptr, loadedModuleData(program, 0));
    EXPECT_EQ(machine.RUN(), ERR_UNKNOWN_LINK);
    EXPECT_STREQ(VM::GETERRTEXT(), "2000");
  }
  unloadProgram(program);
}

}  // namespace
}  // namespace mirel::test
