// The operators: their opcodes, whether their operands may be exchanged,
// and the classes of operator tokens the parser and the type rules ask about.
#pragma once
#include <cstdint>

#include "compiler/scanner/token_codes.h"

namespace mirel {

struct OperatorInfo {
  uint16_t token;
  uint8_t baseOpcode;  // typed operators get the operand type or-ed in
  bool swappable;
};

// The entry of an operator token (213..233), or null.
const OperatorInfo* FindOperator(uint16_t token);

constexpr bool IsComparison(uint16_t token) { return token >= TK_EQ && token <= TK_LT; }
constexpr bool IsBitwise(uint16_t token) { return token >= TK_AND && token <= TK_IMP; }
constexpr bool IsUnaryOperator(uint16_t token) { return token == TK_NEGATE || token == TK_NOT; }
// The relation that keeps a comparison's meaning when its operands change sides.
uint16_t MirroredComparison(uint16_t token);

}  // namespace mirel
