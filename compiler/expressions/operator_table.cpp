/*
 * Maps operator tokens to their opcode entries by plain indexing, with no search, and gives the
 * relation to use once the operands of a comparison change sides. The lookup rests on the table
 * holding one entry per token in token order, which is checked at compile time.
 */
#include "compiler/expressions/operator_table.h"

#include "common/opcodes.h"

namespace mirel {

namespace {

constexpr OperatorInfo OPERATORS[] = {
    {TK_POWER, OP_POW, false}, {TK_NEGATE, OP_NEG, false}, {TK_MUL, OP_MUL, true},
    {TK_DIV, OP_DIV, false},   {TK_IDIV, OP_IDIV, false},  {TK_MOD, OP_MOD, false},
    {TK_PLUS, OP_ADD, true},   {TK_MINUS, OP_SUB, false},  {TK_EQ, OP_EQ, true},
    {TK_NE, OP_NE, true},      {TK_GE, OP_GE, true},       {TK_LE, OP_LE, true},
    {TK_GT, OP_GT, true},      {TK_LT, OP_LT, true},       {TK_NOT, OP_NOT, false},
    {TK_AND, OP_AND, true},    {TK_OR, OP_OR, true},       {TK_XOR, OP_XOR, true},
    {TK_EQV, OP_EQV, true},    {TK_IMP, OP_IMP, false},    {TK_CONCAT, OP_CONCAT, false},
};

constexpr bool InTokenOrder() {
  for (unsigned i = 0; i < sizeof OPERATORS / sizeof OPERATORS[0]; ++i) {
    if (OPERATORS[i].token != TK_POWER + i) return false;
  }
  return sizeof OPERATORS / sizeof OPERATORS[0] == TK_CONCAT - TK_POWER + 1;
}
// A token added or moved without the same change in the table stops the build instead of handing
// out a neighbour's opcode.
static_assert(InTokenOrder());

}  // namespace

const OperatorInfo* FindOperator(uint16_t token) {
  // The tokens 213..233 follow each other, and so do the entries.
  if (token < TK_POWER || token > TK_CONCAT) return nullptr;
  return &OPERATORS[token - TK_POWER];
}

uint16_t MirroredComparison(uint16_t token) {
  switch (token) {
    case TK_GE:
      return TK_LE;
    case TK_LE:
      return TK_GE;
    case TK_GT:
      return TK_LT;
    case TK_LT:
      return TK_GT;
    // Equality holds either way round, so a = b needs no new token.
    default:
      return token;
  }
}

}  // namespace mirel
