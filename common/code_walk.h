// Walking the code section instruction by instruction. The words of an
// inline table (the labels of ON ... GOTO/GOSUB, the slots of a VTABLE) are
// data, never instructions: the walk steps over them by the count in the
// table's instruction, whatever the words look like. Every walk over code,
// the machine's and the tools', goes through here.
#pragma once
#include <cstdint>

#include "common/instruction.h"
#include "common/opcodes.h"

namespace mirel {

// Whether the instruction with this opcode is followed by an inline table
// of operandB 16-bit words.
constexpr bool hasInlineTable(uint8_t opcode) {
  return opcode == OP_ONGOTO || opcode == OP_ONGOSUB || opcode == OP_VTABLE;
}

// The words of the inline table after the instruction at `in`, 0 for none.
inline uint32_t inlineTableWords(const unsigned char* in) {
  return hasInlineTable(in[4]) ? load<uint16_t>(in + 2) : 0u;
}

// Code address of the instruction after the one at `at`.
inline uint32_t nextInstruction(const unsigned char* code, uint32_t at) {
  uint32_t tableBytes = 2u * inlineTableWords(code + at);
  return at + INSTRUCTION_SIZE +
         (tableBytes + INSTRUCTION_SIZE - 1) / INSTRUCTION_SIZE * INSTRUCTION_SIZE;
}

// Calls visit(address) for every instruction from `from` (an instruction
// boundary) on, until it returns true; returns that address, or codeSize
// when the walk reached the end.
template <typename Visit>
uint32_t walkInstructions(const unsigned char* code, uint32_t codeSize, uint32_t from,
                          Visit visit) {
  for (uint32_t at = from; at + INSTRUCTION_SIZE <= codeSize; at = nextInstruction(code, at))
    if (visit(at)) return at;
  return codeSize;
}

}  // namespace mirel
