// Data types, conversions and range-checked stores, run as little programs.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

TEST(StackSpace, RoundsUpToEven) {
  const short cases[][2] = {{0, 0}, {1, 2}, {6, 6}, {7, 8}, {-1, 0}, {32767, -32768}};
  for (auto& c : cases) EXPECT_EQ(VM::STACKSPACE(c[0]), c[1]) << c[0];
  EXPECT_EQ(MRRUN_STACKSPACE(7), 8);
}

struct StoreCase {
  double value;
  DATATYPE type;
  double stored;
  short error;
};

// LD a double constant, ST it into a typed variable at offset 0.
TEST(Store, RangeChecksIntegerAndLong) {
  const StoreCase cases[] = {
      {32767.5, DT_INTEGER, 32767, 6},
      {-32768.0, DT_INTEGER, -32768, 0},
      {-32768.5, DT_INTEGER, 32767, 6},
      {12.9, DT_INTEGER, 12, 0},
      {-12.9, DT_INTEGER, -12, 0},
      {-2147483648.0, DT_LONG, 2147483647, 6},
      {-2147483647.0, DT_LONG, -2147483647, 0},
      {2147483647.9, DT_LONG, 2147483647, 6},
      {2147483646.9, DT_LONG, 2147483646, 0},
      {1e300, DT_DOUBLE, 1e300, 0},
  };
  for (const StoreCase& c : cases) {
    Assembler a;
    a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(c.value));
    a.emit(OP_ST + c.type, AM_DATA, 0);
    a.emit(OP_END);
    EXPECT_EQ(runProgram(a), c.error) << c.value;
    double stored = c.type == DT_INTEGER ? a.dataInt(0)
                    : c.type == DT_LONG  ? a.dataLong(0)
                                         : a.dataDouble(0);
    EXPECT_EQ(stored, c.stored) << c.value;
  }
}

TEST(Accumulator, IntegerOperandWrapsWithoutError) {
  // 70000 used as an INTEGER operand is 4464, pushed and popped back.
  Assembler a;
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(70000.0));
  a.emit(OP_PUSHI + DT_INTEGER, AM_ACC);
  a.emit(OP_POP + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(-1.0));
  a.emit(OP_PUSH + DT_LONG, AM_ACC);
  a.emit(OP_POP + DT_LONG, AM_DATA, 4);
  a.emit(OP_END);
  EXPECT_EQ(runProgram(a), 0);
  EXPECT_EQ(a.dataInt(0), 4464);
  EXPECT_EQ(a.dataLong(4), -1);
}

TEST(Accumulator, ImmediatesGiveIntegerOrLongViews) {
  Assembler a;
  a.emit(OP_LD + DT_INTEGER, AM_IMM, uint16_t(-5));
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_LD + DT_LONG, AM_IMM, 0x5678, 0x0012);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_LDIMM, AM_IMM, uint16_t(-300));
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 16);
  a.emit(OP_END);
  EXPECT_EQ(runProgram(a), 0);
  EXPECT_EQ(a.dataDouble(0), -5.0);
  EXPECT_EQ(a.dataDouble(8), double(0x125678));
  EXPECT_EQ(a.dataDouble(16), -300.0);
}

TEST(Opcodes, EveryInvalidSlotReportsInternalErrorAndStops) {
  // The invalid opcodes: every SINGLE variant except READ's, and the listed gaps.
  std::vector<int> expected;
  for (int op = 0; op < 256; ++op) {
    bool single = op < FIRST_UNTYPED_OPCODE && (op & TYPE_MASKS[op >> 6]) == DT_SINGLE &&
                  !(op >= OP_READ && op < OP_READ + 6);
    bool gap = op == 70 || op == 71 || op == 78 || op == 79 || (op >= 96 && op <= 99) ||
               op == 102 || op == 103 || op == 111 || (op >= 174 && op <= 175) ||
               (op >= 182 && op <= 191) || op == 198 || op == 199 || (op >= 202 && op <= 207) ||
               op == 223 || (op >= 235 && op <= 239) || (op >= 251 && op <= 254) ||
               (op >= 120 && op < 168 && (op & 7) >= 6);
    if (single || gap) expected.push_back(op);
  }
  std::vector<int> invalid;
  for (int op = 0; op < 256; ++op)
    if (!isValidOpcode(uint8_t(op))) invalid.push_back(op);
  EXPECT_EQ(invalid, expected);
  for (int op : invalid) {
    Assembler a;
    a.emit(uint8_t(op), AM_NONE);
    a.emit(OP_END);
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), ERR_INTERNAL) << op;
    EXPECT_EQ(vm->pc, 6) << op;  // stopped at the invalid instruction
    delete vm;
  }
}

TEST(Opcodes, EveryValidSlotHasAHandlerOrAWaitingSlot) {
  for (int op = 0; op < 256; ++op) {
    OPHANDLER h = op < int(OPTABLE1_SIZE) ? OPTABLE1[op] : OPTABLE2[op - OPTABLE1_SIZE];
    ASSERT_NE(h, nullptr) << op;
    if (!isValidOpcode(uint8_t(op))) {
      EXPECT_EQ(h, OP_INVALID) << op;
    }
  }
  EXPECT_EQ(OPTABLE1[64], LD_INT);
  EXPECT_EQ(OPTABLE1[68], LD_STR);
  EXPECT_EQ(OPTABLE2[OP_DATA + DT_LONG - OPTABLE1_SIZE], LD_LNG);  // DATA shares the load handlers
}

TEST(Operands, NoOperandNeverReachesReleasedMemory) {
  // The cells of an earlier program's memory operand are gone with it: an
  // operand-less load that reads them anyway sees an idle cell.
  {
    Assembler first;
    first.emit(OP_LD + DT_STRING, AM_DATA, 0);
    first.emit(OP_END);
    EXPECT_EQ(runProgram(first), 0);
  }
  Assembler second;
  second.emit(OP_LD + DT_STRING, AM_NONE);
  second.emit(OP_ST + DT_STRING, AM_DATA, 0);
  second.emit(OP_END);
  EXPECT_EQ(runProgram(second), 0);
  EXPECT_EQ(second.dataString(0), "");
}

TEST(Operands, DisposeOfARecordThatHoldsItsOwnPointer) {
  // The pointer variable lies inside the record it names: it is cleared
  // before the record goes, and no cell points into the record afterwards.
  Assembler a;
  a.emit(OP_LD + DT_INTEGER, AM_IMM, 16);
  a.emit(OP_PUSH + DT_INTEGER, AM_ACC);
  a.emit(OP_NEW, AM_DATA, 0);  // record at data 0, object register set
  a.emit(OP_LD + DT_LONG, AM_DATA, 0);
  a.emit(OP_ST + DT_LONG, AM_OBJECT, 0, 4);  // the record holds its own address
  a.emit(OP_DISPOSE, AM_OBJECT, 0, 4);       // cells point into the record
  a.emit(OP_LD + DT_STRING, AM_NONE);        // reads whatever the cells hold
  a.emit(OP_ST + DT_STRING, AM_DATA, 8);
  a.emit(OP_END);
  EXPECT_EQ(runProgram(a), 0);
  EXPECT_EQ(a.dataString(8), "");
}

TEST(Operands, UntypedStringPlacesAreCheckedForTheWholeString) {
  for (uint8_t op : {OP_PUSHSTRPTR, OP_FREESTR}) {
    Assembler a(16);
    a.emit(op, AM_DATA, 12);  // 4 bytes left: no room for a 6-byte string
    a.emit(OP_END);
    EXPECT_EQ(runProgram(a), ERR_BAD_POINTER) << int(op);
  }
}
