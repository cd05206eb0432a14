// Instructions as text, the one formatter of the disassembler and the tests'
// listings: "LD.I DATA 4", "ST.D FRAME -8", "LD.L OBJECT 0+10",
// "ADD.D CONST 2.5", "PUSHSTRPTR CONST \"x\"", "JF IMMCODE 42", "NEG NONE".
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/datatype.h"
#include "common/instruction.h"
#include "common/memory_access.h"
#include "common/opcodes.h"

namespace mirel {

// Bytes as text: printable ASCII stays, everything else and '"' become \xNN.
inline std::string printableText(const unsigned char* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = p[i];
    if (c >= 32 && c < 127 && c != '"') {
      s += char(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      s += escape;
    }
  }
  return s;
}

// "LD.I", "NEG"; "?200" for a slot without an operation, "(invalid)" after
// a variant that does not exist.
inline std::string opcodeName(uint8_t opcode) {
  const OpcodeInfo& info = opcodeInfo(opcode);
  if (info.name == nullptr) return "?" + std::to_string(opcode);
  std::string name = info.name;
  if (info.typed) {
    name += '.';
    name += TYPE_LETTERS[opcode - info.base];
  }
  if (!info.valid) name += "(invalid)";
  return name;
}

// The operand by its mode, without the mode's name; `pool` is the constant
// pool CONST operands point into. Immediates as the machine reads them
// (INTEGER for TOP 0, else LONG), code addresses unsigned, constants as
// their string or double, memory operands as offset and "+displacement"
// (signed for the stack and frame); empty for the accumulator and NONE.
inline std::string operandText(const Instruction& in, const unsigned char* pool,
                               uint32_t poolSize) {
  uint8_t mode = in.modeByte & MODE_MASK;
  int type = operandType(in.opcode);
  char text[64] = "";
  switch (mode) {
    case AM_ACC:
    case AM_ACCPOP:
    case AM_NONE:
      return "";
    case AM_IMM: {
      int32_t value = type == DT_INTEGER
                          ? int32_t(int16_t(in.operandA))
                          : int32_t(uint32_t(in.operandA) | uint32_t(in.operandB) << 16);
      std::snprintf(text, sizeof text, "%d", int(value));
      return text;
    }
    case AM_IMMCODE:
      return std::to_string(in.operandA);
    case AM_CONST: {
      bool isText = in.opcode == OP_PUSHSTRPTR || IsStringType(type);
      if (isText && uint32_t(in.operandA) + 6 < poolSize) {
        const unsigned char* start = pool + in.operandA + 6;
        size_t length = 0;
        while (in.operandA + 6 + length < poolSize && start[length] != 0) ++length;
        return "\"" + printableText(start, length) + "\"";
      }
      if (!isText && uint32_t(in.operandA) + 8 <= poolSize) {
        std::snprintf(text, sizeof text, "%.17g", load<double>(pool + in.operandA));
        return text;
      }
      return "?";
    }
    default: {
      bool signedOffset = mode == AM_STACK || mode == AM_FRAME;
      std::snprintf(text, sizeof text, "%d",
                    signedOffset ? int(int16_t(in.operandA)) : int(in.operandA));
      std::string s = text;
      if (in.operandB != 0) s += "+" + std::to_string(in.operandB);
      return s;
    }
  }
}

// "NAME MODE operand", or "NAME MODE" without an operand.
inline std::string formatInstruction(const Instruction& in, const unsigned char* pool,
                                     uint32_t poolSize) {
  std::string line = opcodeName(in.opcode) + " " + ADDRESSING_MODE_NAMES[in.modeByte & MODE_MASK];
  std::string operand = operandText(in, pool, poolSize);
  if (!operand.empty()) line += " " + operand;
  return line;
}

}  // namespace mirel
