// The six-byte instruction word and its addressing modes.
#pragma once
#include <cstdint>

#include "common/memory_access.h"

namespace mirel {

// Little-endian words; read with decode() since code has no alignment.
struct Instruction {
  uint16_t operandA;  // variable offset, immediate low word, target, count
  uint16_t operandB;  // displacement, immediate high word, second count
  uint8_t opcode;     // operation, type variant in its low bits
  uint8_t modeByte;   // mode in bits 0..4, plus the flags below
};
constexpr int INSTRUCTION_SIZE = 6;

inline Instruction decodeInstruction(const unsigned char* p) {
  return {load<uint16_t>(p), load<uint16_t>(p + 2), p[4], p[5]};
}
inline void encodeInstruction(unsigned char* p, const Instruction& in) {
  store<uint16_t>(p, in.operandA);
  store<uint16_t>(p + 2, in.operandB);
  p[4] = in.opcode;
  p[5] = in.modeByte;
}

constexpr uint8_t MODE_MASK = 0x1F;
constexpr uint8_t BREAK_FLAG = 0x20;  // set only by the debugger
constexpr uint8_t STMT_FLAG = 0x40;   // first instruction of a statement
constexpr uint8_t MARK_FLAG = 0x80;   // jump target / start of a stretch of code

enum AddressingMode : uint8_t {
  AM_DATA = 0,
  AM_COMMON = 1,  // 1..20: COMMON zone k
  AM_COMMON_LAST = 20,
  AM_OBJECT = 21,
  AM_ACCPOP = 22,
  AM_BYREF = 23,
  AM_STACK = 24,
  AM_FRAME = 25,
  AM_ELEMENT = 26,
  AM_IMMCODE = 27,
  AM_NONE = 28,
  AM_IMM = 29,
  AM_CONST = 30,
  AM_ACC = 31,
};

// Operand-type mask per opcode quarter: TOP = opcode & TYPE_MASKS[opcode >> 6].
constexpr uint8_t TYPE_MASKS[4] = {3, 7, 7, 0};
constexpr uint8_t operandType(uint8_t opcode) { return opcode & TYPE_MASKS[opcode >> 6]; }

inline constexpr const char* ADDRESSING_MODE_NAMES[32] = {
    "DATA",     "COMMON1",  "COMMON2",  "COMMON3",  "COMMON4",  "COMMON5",  "COMMON6",  "COMMON7",
    "COMMON8",  "COMMON9",  "COMMON10", "COMMON11", "COMMON12", "COMMON13", "COMMON14", "COMMON15",
    "COMMON16", "COMMON17", "COMMON18", "COMMON19", "COMMON20", "OBJECT",   "ACCPOP",   "BYREF",
    "STACK",    "FRAME",    "ELEMENT",  "IMMCODE",  "NONE",     "IMM",      "CONST",    "ACC"};

}  // namespace mirel
