// The one instruction formatter of the disassembler and the listings.
#include "common/instruction_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace mirel;

// The instruction is given as its two operand words, the opcode and the addressing mode. The name
// becomes part of the test name, so it must be unique and made of letters, digits or underscores.
struct FormatCase {
  const char* name;
  Instruction instruction;
  const char* expected;
};

// A pool with a double at 0 and a string constant (6-byte header) at 8.
struct Pool {
  unsigned char bytes[24] = {};
  // The string header takes bytes 8 to 13, so its text starts at 14. The zero-filled array
  // supplies the NUL at 17, and the quote and the byte E4 must come out as hex escapes.
  Pool() {
    store<double>(bytes, 2.5);
    std::memcpy(bytes + 14, "a\"\xE4", 3);
  }
} const POOL;

class InstructionFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(InstructionFormat, ShowsNameModeAndOperand) {
  const FormatCase& c = GetParam();
  // The pool size is passed so that constants beyond it show as "?": a double at 20 would need
  // bytes up to 27, but the pool ends after 23.
  EXPECT_EQ(formatInstruction(c.instruction, POOL.bytes, sizeof POOL.bytes), c.expected);
}

// The same word reads differently by type and mode. FFFE as an INTEGER is -2 and the second word 7
// is ignored; a LONG takes both words, 1 + 1 * 65536 = 65537; FRAME offsets are signed, so FFF8 is
// -8, while DATA and IMMCODE show 40000 unsigned. An opcode without a name is shown by its number.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstructionFormat,
    ::testing::Values(
        FormatCase{"IntegerImmediate", {0xFFFE, 7, OP_PUSH + DT_INTEGER, AM_IMM}, "PUSH.I IMM -2"},
        FormatCase{"LongImmediate", {1, 1, OP_PUSH + DT_LONG, AM_IMM}, "PUSH.L IMM 65537"},
        FormatCase{"UntypedImmediate", {12, 0, OP_LINE, AM_IMM}, "LINE IMM 12"},
        FormatCase{"CodeAddress", {40000, 0, OP_JF, AM_IMMCODE}, "JF IMMCODE 40000"},
        FormatCase{"Field", {0, 10, OP_LD + DT_LONG, AM_OBJECT}, "LD.L OBJECT 0+10"},
        FormatCase{"Local", {0xFFF8, 0, OP_ST + DT_DOUBLE, AM_FRAME}, "ST.D FRAME -8"},
        FormatCase{"Variable", {40000, 0, OP_ST + DT_INTEGER, AM_DATA}, "ST.I DATA 40000"},
        FormatCase{"DoubleConstant", {0, 0, OP_ADD + DT_DOUBLE, AM_CONST}, "ADD.D CONST 2.5"},
        FormatCase{
            "StringConstant", {8, 0, OP_LD + DT_STRING, AM_CONST}, "LD.C CONST \"a\\x22\\xE4\""},
        FormatCase{
            "StringPointer", {8, 0, OP_PUSHSTRPTR, AM_CONST}, "PUSHSTRPTR CONST \"a\\x22\\xE4\""},
        FormatCase{"ConstantOutsidePool", {20, 0, OP_LD + DT_DOUBLE, AM_CONST}, "LD.D CONST ?"},
        FormatCase{"StringOutsidePool", {30, 0, OP_LD + DT_STRING, AM_CONST}, "LD.C CONST ?"},
        FormatCase{"Accumulator", {0, 0, OP_ADD + DT_DOUBLE, AM_ACCPOP}, "ADD.D ACCPOP"},
        FormatCase{"NoOperand", {0, 0, OP_NEG, AM_NONE}, "NEG NONE"},
        FormatCase{"InvalidVariant", {0, 0, OP_LD + DT_SINGLE, AM_NONE}, "LD.S(invalid) NONE"},
        FormatCase{"EmptySlot", {0, 0, 198, AM_NONE}, "?198 NONE"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
