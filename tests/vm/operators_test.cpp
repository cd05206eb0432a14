// Arithmetic, bit operations, comparisons and string operators.
#include <gtest/gtest.h>

#include <cfloat>

#include "tests/support/assembler.h"

using namespace mirel;
using namespace mirel::test;

namespace {

struct Result {
  double value;
  short error;
};

// acc := left; acc := acc OP right (right as a DOUBLE constant or an INTEGER
// immediate); the result is stored whatever the error.
Result binary(uint8_t family, double left, double right, DATATYPE rightType = DT_DOUBLE) {
  Assembler a;
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(left));
  // A right operand that is not a DOUBLE travels as two 16-bit words, low word first: 70000
  // becomes 4464 and 1, and -256 becomes 0xFF00 and 0xFFFF. Going through int32_t first drops any
  // fraction and keeps the sign in the high word.
  if (rightType == DT_DOUBLE)
    a.emit(uint8_t(family + DT_DOUBLE), AM_CONST, a.constDouble(right));
  else
    a.emit(uint8_t(family + rightType), AM_IMM, uint16_t(int32_t(right)),
           uint16_t(int32_t(right) >> 16));
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 0);
  a.emit(OP_END);
  VM* vm;
  short error = runProgram(a, &vm);
  // The result comes from the accumulator, not from the stored slot, and has to be copied out
  // before the VM is deleted. Asking runProgram for the VM leaves the caller to delete it.
  Result r{vm->acc.number, error};
  delete vm;
  return r;
}

// Here op is the complete opcode, with no type offset added as binary() does for its family. The
// operand is loaded as a DOUBLE.
Result unary(uint8_t op, double value) {
  Assembler a;
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(value));
  a.emit(op);
  a.emit(OP_END);
  VM* vm;
  short error = runProgram(a, &vm);
  Result r{vm->acc.number, error};
  delete vm;
  return r;
}

// The left operand is loaded as a DOUBLE in every row; rightType applies to the right one only and
// also decides which limit a division by zero returns.
struct BinaryCase {
  const char* name;
  uint8_t family;
  double left, right;
  DATATYPE rightType;
  double expected;
  short error;
};

}  // namespace

TEST(Operators, BinaryTable) {
  const BinaryCase cases[] = {
      {"7 \\ 2", OP_IDIV, 7, 2, DT_DOUBLE, 3, 0},
      {"-7 \\ 2", OP_IDIV, -7, 2, DT_DOUBLE, -3, 0},
      {"7.5 \\ 2", OP_IDIV, 7.5, 2, DT_DOUBLE, 4, 0},
      {"2.5 \\ 1", OP_IDIV, 2.5, 1, DT_DOUBLE, 3, 0},
      {"-2.5 \\ 1", OP_IDIV, -2.5, 1, DT_DOUBLE, -3, 0},
      {"7 \\ 2.5 (divisor rounds to 3)", OP_IDIV, 7, 2.5, DT_DOUBLE, 2, 0},
      {"-2147483648 \\ -1 does not trap", OP_IDIV, -2147483648.0, -1, DT_DOUBLE, 2147483648.0, 0},
      {"-7.5 MOD 2", OP_MOD, -7.5, 2, DT_DOUBLE, 0, 0},
      {"7 MOD -2", OP_MOD, 7, -2, DT_DOUBLE, 1, 0},
      {"-7 MOD 2", OP_MOD, -7, 2, DT_DOUBLE, -1, 0},
      {"-7 MOD 2%", OP_MOD, -7, 2, DT_INTEGER, -1, 0},
      {"5 \\ 0%", OP_IDIV, 5, 0, DT_INTEGER, 32767, 11},
      {"5 \\ 0&", OP_IDIV, 5, 0, DT_LONG, 2147483647, 11},
      {"5 MOD 0.4#", OP_MOD, 5, 0.4, DT_DOUBLE, 2147483647, 11},
      {"5 / 0%", OP_DIV, 5, 0, DT_INTEGER, 32767, 11},
      {"5 / 0&", OP_DIV, 5, 0, DT_LONG, 2147483647, 11},
      {"5 / 0#", OP_DIV, 5, 0, DT_DOUBLE, DBL_MAX, 11},
      {"1 / 4", OP_DIV, 1, 4, DT_DOUBLE, 0.25, 0},
      {"-1 AND 255", OP_AND, -1, 255, DT_INTEGER, 255, 0},
      {"-1 AND -256% (sign-extended)", OP_AND, -1, -256, DT_INTEGER, -256, 0},
      {"6 XOR 3", OP_XOR, 6, 3, DT_DOUBLE, 5, 0},
      {"12 OR 3.9", OP_OR, 12, 3.9, DT_DOUBLE, 15, 0},
      {"0 EQV 0", OP_EQV, 0, 0, DT_DOUBLE, -1, 0},
      {"0 IMP 0", OP_IMP, 0, 0, DT_DOUBLE, -1, 0},
      {"-1 IMP 0", OP_IMP, -1, 0, DT_DOUBLE, 0, 0},
      {"2 ^ 10", OP_POW, 2, 10, DT_DOUBLE, 1024, 0},
      {"10 ^ 400 overflows", OP_POW, 10, 400, DT_DOUBLE, 0, 6},
      {"-8 ^ 0.5 domain", OP_POW, -8, 0.5, DT_DOUBLE, 0, 6},
      {"0 ^ -1 singularity", OP_POW, 0, -1, DT_DOUBLE, 0, 5},
      {"3 - 5%", OP_SUB, 3, 5, DT_INTEGER, -2, 0},
      {"3 * 70000&", OP_MUL, 3, 70000, DT_LONG, 210000, 0},
  };
  for (const BinaryCase& c : cases) {
    Result r = binary(c.family, c.left, c.right, c.rightType);
    EXPECT_EQ(r.error, c.error) << c.name;
    // A failing power is checked by its error code alone. Failing divisions are still compared by
    // value, since their result is the largest number of the right operand's type.
    if (c.error == 0 || c.family != OP_POW) {
      EXPECT_EQ(r.value, c.expected) << c.name;
    }
  }
}

TEST(Operators, UnaryTable) {
  // INT rounds down, FIX cuts toward zero and ROUND takes halves away from zero, so -2.5 gives -3,
  // -2 and -3. ROUND clamps symmetrically, so -3e9 ends at -2147483647 and not at -2147483648. NOT
  // truncates first: 5.7 becomes 5, whose complement is -6.
  const struct {
    uint8_t op;
    double in, out;
    short error;
  } cases[] = {
      {OP_INT, -2.5, -3, 0},
      {OP_INT, 2.5, 2, 0},
      {OP_FIX, -2.5, -2, 0},
      {OP_ROUND, 2.5, 3, 0},
      {OP_ROUND, -2.5, -3, 0},
      {OP_ROUND, 0.4, 0, 0},
      {OP_ROUND, 3e9, 2147483647, 6},
      {OP_ROUND, -3e9, -2147483647, 6},
      {OP_NOT, 0, -1, 0},
      {OP_NOT, 5.7, -6, 0},
      {OP_NEG, 4, -4, 0},
  };
  for (const auto& c : cases) {
    Result r = unary(c.op, c.in);
    EXPECT_EQ(r.value, c.out) << int(c.op) << " " << c.in;
    EXPECT_EQ(r.error, c.error) << int(c.op) << " " << c.in;
  }
}

// True is -1, all bits set, so the bitwise NOT of a truth value is again a truth value.
TEST(Operators, ComparisonsGiveTruthValues) {
  const struct {
    uint8_t family;
    double l, r, expected;
  } cases[] = {{OP_EQ, 2, 2, -1}, {OP_EQ, 2, 3, 0},  {OP_NE, 2, 3, -1}, {OP_LE, 3, 3, -1},
               {OP_GE, 2, 3, 0},  {OP_LT, 2, 3, -1}, {OP_GT, 2, 3, 0}};
  for (const auto& c : cases) EXPECT_EQ(binary(c.family, c.l, c.r).value, c.expected);
}

// INC and DEC change the data slot directly, with no load or store around them. Passing 32767
// wraps to -32768 and raises no error.
TEST(Operators, IncAndDecWrapInPlace) {
  Assembler a;
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_DEC + DT_LONG, AM_DATA, 4);
  a.emit(OP_INC + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_END);
  a.build();
  a.setInt(0, 32767);
  a.setDouble(8, 1.5);
  EXPECT_EQ(runProgram(a), 0);
  EXPECT_EQ(a.dataInt(0), -32768);
  // This slot is never seeded, so -1 also relies on the data area starting out zeroed.
  EXPECT_EQ(a.dataLong(4), -1);
  EXPECT_EQ(a.dataDouble(8), 2.5);
}

TEST(Operators, JfAfterEqualComparisonDoesNotJump) {
  Assembler a;
  a.emit(OP_LD + DT_INTEGER, AM_IMM, 4);
  a.emit(OP_EQ + DT_INTEGER, AM_IMM, 4);
  // The target is not known yet, so the jump is emitted with 0 and its position kept for patchA,
  // which points it at the END. A jump taken by mistake would skip the store of 1.
  uint16_t jf = a.emit(OP_JF, AM_IMMCODE, 0);
  a.emit(OP_LDIMM, AM_IMM, 1);
  a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
  a.patchA(jf, a.emit(OP_END));
  EXPECT_EQ(runProgram(a), 0);
  EXPECT_EQ(a.dataInt(0), 1);
}

// Strings: variable at 0 and 6, results at 16.
TEST(Strings, CompareReleasesAndGivesNumber) {
  // Order is decided by the first differing character, not by length, so "ZZ" is not less than
  // "AAA". When one string is a prefix of the other, the shorter is less, and a trailing blank
  // counts.
  const struct {
    const char *l, *r;
    uint8_t family;
    double expected;
  } cases[] = {{"abc", "abd", OP_LT, -1}, {"ZZ", "AAA", OP_LT, 0},  {"kohl", "m", OP_LT, -1},
               {"ab", "a", OP_GT, -1},    {"b", "b", OP_EQ, -1},    {"b", "a", OP_LE, 0},
               {"", "", OP_GE, -1},       {"ab", "ab ", OP_NE, -1}, {"ab", "ab ", OP_LT, -1}};
  for (const auto& c : cases) {
    Assembler a;
    uint16_t l = a.constString(c.l), r = a.constString(c.r);
    // Left pushed, right in the accumulator: the mode-22 form of a binary operator.
    a.emit(OP_LD + DT_STRING, AM_CONST, l);
    a.emit(OP_PUSH + DT_STRING, AM_ACC);
    a.emit(OP_LD + DT_STRING, AM_CONST, r);
    a.emit(uint8_t(c.family + DT_STRING), AM_ACCPOP);
    a.emit(OP_ST + DT_DOUBLE, AM_DATA, 16);
    a.emit(OP_END);
    a.build();
    // The baseline is taken after build(), so blocks allocated while assembling do not count. Both
    // operands and whatever the VM holds must be gone once it is deleted.
    size_t live = corekit::farLiveBlocks();
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), 0);
    EXPECT_EQ(a.dataDouble(16), c.expected) << c.l << " " << c.r;
    EXPECT_EQ(vm->accType, DT_DOUBLE);
    // The comparison has to pop the pushed left operand itself, or sp would not be back at 1024.
    EXPECT_EQ(vm->sp, 1024);
    delete vm;
    EXPECT_EQ(corekit::farLiveBlocks(), live) << "string leaked";
  }
}

TEST(Strings, PushMovesAndPopRestoresWithoutCopy) {
  Assembler a;
  uint16_t s = a.constString("hello");
  a.emit(OP_LD + DT_STRING, AM_CONST, s);
  a.emit(OP_PUSH + DT_STRING, AM_ACC);
  a.emit(OP_END);
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(vm->acc.string.length(), 0);
  MRSTRING slot;
  // Only the 6-byte descriptor is copied, so slot refers to the same text as the stack entry and
  // must not be released separately. It is taken before the pop to allow the pointer comparison
  // below.
  std::memcpy(&slot, vm->stackTop, 6);
  EXPECT_EQ(std::string(slot.chars()), "hello");
  size_t live = corekit::farLiveBlocks();
  ASSERT_TRUE(vm->DOPOP(&vm->acc, DT_STRING));
  EXPECT_EQ(corekit::farLiveBlocks(), live);
  EXPECT_EQ(vm->acc.string.text, slot.text);
  delete vm;
}

TEST(Strings, ConcatChrAscAndFixedFields) {
  Assembler a;
  uint16_t ab = a.constString("ab"), cd = a.constString("cd");
  // s$ (at 0) = "ab" + "cd"
  a.emit(OP_LD + DT_STRING, AM_CONST, ab);
  a.emit(OP_CONCAT + DT_STRING, AM_CONST, cd);
  a.emit(OP_ST + DT_STRING, AM_DATA, 0);
  // f (at 8, 5 bytes) = "ab": padded with blanks, FIXLEN drops to 2
  a.emit(OP_LD + DT_STRING, AM_CONST, ab);
  a.emit(OP_SETFIXLEN, AM_IMM, 5);
  a.emit(OP_ST + DT_FIXSTRING, AM_DATA, 8);
  a.emit(OP_LD + DT_INTEGER, AM_IMM, 0);
  a.emit(OP_ST + DT_INTEGER, AM_DATA, 14);  // FIXLEN observed below
  // CHR(65) then ASC of it, and ASC of a byte 200
  a.emit(OP_LD + DT_INTEGER, AM_IMM, 65);
  a.emit(OP_CHR, AM_ACC);
  a.emit(OP_ST + DT_STRING, AM_DATA, 16);
  // The store before this left the accumulator intact, so ASC can still read the string from it.
  a.emit(OP_ASC);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 24);
  a.emit(OP_LD + DT_INTEGER, AM_IMM, 200);
  a.emit(OP_CHR, AM_ACC);
  a.emit(OP_ASC);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 32);
  a.emit(OP_LD + DT_STRING, AM_CONST, a.constString(""));
  a.emit(OP_ASC);
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 40);
  // the fixed field read back and appended: "ab   " + "cd"
  a.emit(OP_SETFIXLEN, AM_IMM, 5);
  // The width has to be set again before this load because the fixed store lowered FIXLEN to 2;
  // with that value the field would read back as "ab" without its padding.
  a.emit(OP_LD + DT_FIXSTRING, AM_DATA, 8);
  a.emit(OP_CONCAT + DT_STRING, AM_CONST, cd);
  a.emit(OP_ST + DT_STRING, AM_DATA, 48);
  a.emit(OP_END);
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataString(0), "abcd");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a.data(8, 5)), 5), "ab   ");
  EXPECT_EQ(a.dataString(16), "A");
  EXPECT_EQ(a.dataDouble(24), 65.0);
  // The character is read as signed, so 200 comes back as 200 - 256 = -56.
  EXPECT_EQ(a.dataDouble(32), -56.0);
  EXPECT_EQ(a.dataDouble(40), 0.0);
  EXPECT_EQ(a.dataString(48), "ab   cd");
  delete vm;
  // The concatenated strings at 0 and 48 own their text and outlive the VM, so they are released
  // by hand.
  reinterpret_cast<MRSTRING*>(a.data(0, 6))->DELETE();
  reinterpret_cast<MRSTRING*>(a.data(48, 6))->DELETE();
}

TEST(Strings, FixedFieldStoreSetsFixlenToTheShorterLength) {
  Assembler a;
  a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("ab"));
  a.emit(OP_SETFIXLEN, AM_IMM, 5);
  a.emit(OP_ST + DT_FIXSTRING, AM_DATA, 0);
  a.emit(OP_END);
  EXPECT_EQ(runProgram(a), 0);
  // FIXLEN is state outside the VM object and stays readable after the run. The store leaves the
  // smaller of text length 2 and field width 5.
  EXPECT_EQ(FIXLEN, 2);
}

TEST(Strings, FreeStrReleasesSharedAccumulator) {
  Assembler a;
  a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("xyz"));
  a.emit(OP_ST + DT_STRING, AM_DATA, 0);  // deep copy: both own
  a.emit(OP_FREESTR, AM_DATA, 0);
  a.emit(OP_END);
  a.build();
  size_t live = corekit::farLiveBlocks();
  VM* vm;
  EXPECT_EQ(runProgram(a, &vm), 0);
  // Freeing leaves an empty string in the slot, which can still be read afterwards.
  EXPECT_EQ(a.dataString(0), "");
  EXPECT_EQ(vm->acc.string.length(), 3);  // not shared: the accumulator keeps its own
  delete vm;
  EXPECT_EQ(corekit::farLiveBlocks(), live);
}

TEST(Operands, BadAddressesAreRefusedNotFollowed) {
  const struct {
    uint8_t mode;
    uint16_t a;
    short error;
  } cases[] = {
      {AM_DATA, 254, ERR_INTERNAL},     // a double at 254 runs past the 256-byte area
      {AM_OBJECT, 0, ERR_BAD_POINTER},  // no object
      {AM_BYREF, 0, ERR_BAD_POINTER},   // parameter slot holds null
      {AM_CONST, 4000, ERR_INTERNAL},  {AM_ELEMENT, 0, ERR_NO_ARRAY},
  };
  for (const auto& c : cases) {
    Assembler a;
    a.emit(OP_LD + DT_DOUBLE, c.mode, c.a);
    a.emit(OP_END);
    // The VM is constructed directly, not through runProgram, so that pb can be changed before RUN
    // starts.
    VM vm(nullptr, &a.build());
    vm.pb = 0;  // parameter base at the bottom of a zeroed stack
    EXPECT_EQ(vm.RUN(), c.error) << int(c.mode);
  }
}
