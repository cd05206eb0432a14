// The debugger's view of a running machine: the frames of a recursive
// procedure, and variables found by name in them (parameters, locals,
// module variables, array elements, record members), read and set.
#include <gtest/gtest.h>

#include "host/inspect/frames.h"
#include "host/inspect/variable_lookup.h"
#include "runtime/values/mrarray.h"
#include "tests/support/assembler.h"
#include "tests/support/image_builder.h"

namespace mirel::test {
namespace {

using host::Frame;
using host::ValuePlace;

constexpr uint8_t D = DT_DOUBLE;

// Pauses the machine at the first breakpoint it reaches.
struct PauseAtBreakpoint : HOSTLINK {
  int breaks = 0;
  unsigned char Notify(short reason, short) override {
    return reason == NOTIFY_BREAKPOINT ? (++breaks, 0) : 1;
  }
  short CallCommand(short, unsigned char*, const char*, short, unsigned char*) override {
    return 0;
  }
};

// Module data: DEPTH (double) at 0, A (array cell) at 8, R (record of X%
// and NAME$) at 12. REC(K) keeps L = K, counts DEPTH down and calls itself
// while DEPTH > 0; the breakpoint on line 8 is reached three calls deep.
//   1 DEPTH = 3
//   2 REC DEPTH
//   3 END
//   5 SUB REC (K)
//   6   L = K: DEPTH = DEPTH - 1
//   7   IF DEPTH > 0 THEN REC DEPTH
//   8 END SUB
class RecursionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    uint16_t three = code.constDouble(3), one = code.constDouble(1), zero = code.constDouble(0);
    code.emit(OP_LINE, AM_IMM, 1, 0, STMT_FLAG);
    code.emit(OP_LD + D, AM_CONST, three);
    code.emit(OP_ST + D, AM_DATA, 0);
    code.emit(OP_LINE, AM_IMM, 2, 0, STMT_FLAG);
    code.emit(OP_PUSHADDR + D, AM_DATA, 0);
    uint16_t firstCall = code.emit(OP_CALL, AM_IMMCODE, 0, 4);
    code.emit(OP_LINE, AM_IMM, 3, 0, STMT_FLAG);
    code.emit(OP_END, AM_NONE, 0, 0, STMT_FLAG);
    rec = code.emit(OP_LOCALS, AM_IMM, 8);
    code.emit(OP_LINE, AM_IMM, 6, 0, STMT_FLAG);
    code.emit(OP_LD + D, AM_BYREF, 0);
    code.emit(OP_ST + D, AM_FRAME, uint16_t(-8));
    code.emit(OP_LD + D, AM_DATA, 0, 0, STMT_FLAG);
    code.emit(OP_SUB + D, AM_CONST, one);
    code.emit(OP_ST + D, AM_DATA, 0);
    code.emit(OP_LINE, AM_IMM, 7, 0, STMT_FLAG);
    code.emit(OP_LD + D, AM_DATA, 0);
    code.emit(OP_GT + D, AM_CONST, zero);
    uint16_t skip = code.emit(OP_JF, AM_IMMCODE, 0);
    code.emit(OP_PUSHADDR + D, AM_DATA, 0);
    uint16_t innerCall = code.emit(OP_CALL, AM_IMMCODE, rec, 4);
    code.patchA(skip, code.here());
    code.emit(OP_LINE, AM_IMM, 8, 0, STMT_FLAG);
    code.emit(OP_RET, AM_IMM, 4);
    code.patchA(firstCall, rec);
    (void)innerCall;

    int16_t data = records.dataArea(24);
    records.variable(data, "DEPTH", D, 8, 0);
    records.array(data, "A", D, 8, 1);
    int16_t type = records.newSerial();
    records.rawRecord({uint8_t(type), uint8_t(type >> 8), 0, 0, 8, REC_TYPE, 8, 0});
    records.name(type, "PAIR");
    records.variable(type, "X", DT_INTEGER, 2, 0);
    records.variable(type, "NAME", DT_STRING, 6, 2);
    records.variable(data, "R", DT_REFERENCE, 8, 12, type);
    int16_t codeSerial = records.codeArea();
    int16_t proc = records.procedure(codeSerial, "REC#BVD", rec, 4);
    records.variable(proc, "K", D, 4, 0);
    records.variable(proc, "L", D, 8, uint16_t(-8));
    blockBytes = records.block();
    view = std::make_unique<MODULEVIEW>(blockBytes.data(), uint32_t(blockBytes.size()), false);

    VMDATA& data_ = code.build();
    data_.hostLink = &link;
    short bounds[] = {1, 5};
    array = createArrayObject(1, bounds, DT_DOUBLE, 8, 0);
    store<corekit::FarPtr>(code.data(8, 4), array);
    vm = std::make_unique<VM>(nullptr, &data_);
    ASSERT_TRUE(vm->SETBP(8));
    ASSERT_EQ(vm->RUN(), 0);
    ASSERT_EQ(link.breaks, 1);
    frames = host::walkFrames(*vm, *view, host::lineAhead(*vm));
  }
  void TearDown() override {
    vm.reset();
    reinterpret_cast<MRSTRING*>(code.data(14, sizeof(MRSTRING)))->DELETE();  // R.NAME
    destroyArrayObject(array);
  }

  std::string show(const std::string& name, size_t frame = 0) {
    ValuePlace place;
    std::string problem;
    if (!host::findPlace(*vm, *view, frames.at(frame), name, place, problem)) return problem;
    return host::formatValue(*view, place);
  }
  std::string set(const std::string& name, const std::string& value) {
    ValuePlace place;
    std::string problem;
    if (!host::findPlace(*vm, *view, frames.at(0), name, place, problem) ||
        !host::assignValue(place, value, problem))
      return problem;
    return host::formatValue(*view, place);
  }

  Assembler code{24, 1024};
  ImageBuilder records;
  std::vector<unsigned char> blockBytes;
  std::unique_ptr<MODULEVIEW> view;
  PauseAtBreakpoint link;
  corekit::FarPtr array = 0;
  std::unique_ptr<VM> vm;
  std::vector<Frame> frames;
  uint16_t rec = 0;
};

TEST_F(RecursionFixture, FramesAreWalkedFromTheInnermostCallToTheMainProgram) {
  ASSERT_EQ(frames.size(), 4u);
  const int lines[] = {8, 7, 7, 2};
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(host::frameName(*view, frames[i]), i < 3 ? "REC" : "main program") << i;
    EXPECT_EQ(frames[i].line, lines[i]) << i;
  }
}

TEST_F(RecursionFixture, LocalsAndParametersAreThoseOfTheirOwnFrame) {
  EXPECT_EQ(show("L"), "1");
  EXPECT_EQ(show("L", 1), "2");
  EXPECT_EQ(show("L", 2), "3");
  EXPECT_EQ(show("K"), "0");  // the parameter is DEPTH, by reference
  EXPECT_EQ(show("DEPTH"), "0");
  EXPECT_EQ(show("l"), "1");                        // names in any case
  EXPECT_EQ(show("L", 3), "no variable 'L' here");  // not in the main program
}

TEST_F(RecursionFixture, ArrayElementsAndRecordMembers) {
  EXPECT_EQ(show("A"), "array (1 TO 5)");
  EXPECT_EQ(show("A(2)"), "0");  // before the program used the array
  EXPECT_EQ(set("A(3)", "7.5"), "7.5");
  EXPECT_EQ(show("A(3)"), "7.5");
  EXPECT_EQ(show("A(L + 1)"), "')' expected");
  EXPECT_EQ(set("DEPTH", "3"), "3");
  EXPECT_EQ(show("A(DEPTH)"), "7.5");  // a variable as the subscript
  EXPECT_EQ(show("A(6)"), "subscript 6 is outside 1 TO 5");
  EXPECT_EQ(show("A(1, 2)"), "the array has 1 dimension(s)");
  EXPECT_EQ(set("R.X", "12"), "12");
  EXPECT_EQ(set("R.NAME$", "\"Ada\""), "\"Ada\"");
  EXPECT_EQ(show("R"), "{ X = 12, NAME = \"Ada\" }");
  EXPECT_EQ(show("R.Y"), "no member 'Y' in R");
  EXPECT_EQ(show("DEPTH.X"), "DEPTH is not a record");
  EXPECT_EQ(show("DEPTH(1)"), "DEPTH is not an array");
}

TEST_F(RecursionFixture, SetChecksTheValueAgainstTheVariable) {
  const struct {
    const char* name;
    const char* value;
    const char* result;
  } cases[] = {
      {"R.X", "32767", "32767"},
      {"R.X", "32768", "out of the INTEGER range"},
      {"R.X", "2.5", "2"},  // rounded to even, as BASIC stores it
      {"R.X", "\"a\"", "a number expected"},
      {"R.NAME", "12", "a string value is written in double quotes"},
      {"R.NAME", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {"L", "-1E3", "-1000"},
      {"A", "1", "only a number or a string can be set"},
  };
  for (const auto& c : cases) EXPECT_EQ(set(c.name, c.value), c.result) << c.name << c.value;
}

TEST_F(RecursionFixture, TheProgramGoesOnAfterThePause) {
  vm->CLEARALLBP();
  EXPECT_EQ(vm->RUN(), 0);
  EXPECT_EQ(code.dataDouble(0), 0);
}

}  // namespace
}  // namespace mirel::test
