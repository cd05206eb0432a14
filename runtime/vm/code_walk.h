// Walking the code section instruction by instruction. The words of an
// inline table (the labels of ON ... GOTO/GOSUB, the slots of a VTABLE) are
// data, never instructions: the walk steps over them by the count in the
// table's instruction, whatever the words look like.
#pragma once
#include <cstdint>

#include "common/instruction.h"
#include "common/opcodes.h"

namespace mirel::vm {

// Code address of the instruction after the one at `at`.
inline uint32_t nextInstruction(const unsigned char* code, uint32_t at) {
  const unsigned char* in = code + at;
  uint8_t opcode = in[4];
  uint32_t next = at + INSTRUCTION_SIZE;
  if (opcode == OP_ONGOTO || opcode == OP_ONGOSUB || opcode == OP_VTABLE) {
    uint32_t tableBytes = 2u * load<uint16_t>(in + 2);
    next += (tableBytes + INSTRUCTION_SIZE - 1) / INSTRUCTION_SIZE * INSTRUCTION_SIZE;
  }
  return next;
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

}  // namespace mirel::vm
