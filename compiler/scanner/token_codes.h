// Token codes: 1..127 single characters, 128..249 keywords, operators and
// token classes. They are the bytes of the recorded token stream, so they
// never change.
#pragma once
#include <cstdint>

namespace mirel {

enum TokenCode : uint16_t {
  TK_NONE = 0,
  // Statement and clause keywords.
  TK_AS = 128,
  TK_ALLOCATE = 129,
  TK_CALL = 130,
  TK_CLOSE = 131,
  TK_COMMON = 132,
  TK_CONST = 133,
  TK_DATA = 134,
  TK_DECLARE = 135,
  TK_DEF = 136,
  TK_DEFINT = 137,
  TK_DEFLNG = 138,
  TK_DEFSNG = 139,
  TK_DEFDBL = 140,
  TK_DEFSTR = 141,
  TK_DIM = 142,
  TK_DO = 143,
  TK_LOOP = 144,
  TK_UNTIL = 145,
  TK_END = 146,
  TK_EXIT = 147,
  TK_FOR = 148,
  TK_TO = 149,
  TK_STEP = 150,
  TK_NEXT = 151,
  TK_FUNCTION = 152,
  TK_GOSUB = 153,
  TK_GOTO = 154,
  TK_IF = 155,
  TK_THEN = 156,
  TK_ELSEIF = 157,
  TK_INPUT = 158,
  TK_LET = 159,
  TK_LINE = 160,
  TK_LINE_INPUT = 161,
  TK_LPRINT = 162,
  TK_NAME_KW = 163,  // the NAME statement
  TK_ON = 164,
  TK_OPTION = 165,
  TK_BASE = 166,
  TK_PRINT = 167,
  TK_READ = 168,
  TK_REDIM = 169,
  TK_RESTORE = 170,
  TK_RESUME = 171,
  TK_RETURN = 172,
  TK_SELECT = 173,
  TK_CASE = 174,
  TK_SHARED = 175,
  TK_STATIC = 176,
  TK_STOP = 177,  // also SYSTEM
  TK_SUB = 178,
  TK_SWAP = 179,
  TK_TIMER = 180,  // made by the statement dispatcher from the name TIMER
  TK_CLASS = 181,
  TK_TYPE = 182,
  TK_WHILE = 183,
  TK_WEND = 184,
  TK_WRITE = 185,
  TK_ERASE = 186,
  TK_USING = 187,
  TK_INTEGER = 188,
  TK_LONG = 189,
  TK_SINGLE = 190,
  TK_DOUBLE = 191,
  TK_STRING_KW = 192,  // the type keyword STRING
  TK_ANY = 193,
  TK_LIB = 194,
  TK_LINK = 195,
  TK_OFF = 196,
  TK_POINTER = 197,  // also PTR
  TK_LOCAL = 198,
  TK_OPTIONAL = 199,
  // Block ends.
  TK_END_IF = 200,
  TK_END_SELECT = 201,
  TK_END_SUB = 202,
  TK_END_FUNCTION = 203,
  TK_END_DEF = 204,
  TK_END_TYPE = 205,
  TK_END_CLASS = 206,
  TK_IS = 207,
  TK_VIRTUAL = 208,
  TK_ONEVENT = 209,
  // Statement ends.
  TK_COLON = 210,
  TK_END_OF_LINE = 211,  // also the end of the source
  TK_ELSE = 212,
  // Operators.
  TK_POWER = 213,
  TK_NEGATE = 214,  // unary minus, made by the expression compiler
  TK_MUL = 215,
  TK_DIV = 216,
  TK_IDIV = 217,
  TK_MOD = 218,
  TK_PLUS = 219,
  TK_MINUS = 220,
  TK_EQ = 221,
  TK_NE = 222,
  TK_GE = 223,
  TK_LE = 224,
  TK_GT = 225,
  TK_LT = 226,
  TK_NOT = 227,
  TK_AND = 228,
  TK_OR = 229,
  TK_XOR = 230,
  TK_EQV = 231,
  TK_IMP = 232,
  TK_CONCAT = 233,  // '+' between strings, made by the expression compiler
  // Token classes.
  TK_NUMBER = 234,
  TK_STRING = 235,
  TK_NAME = 236,
  TK_LABEL = 237,
  // Placeholders of statement patterns.
  TK_PAT_VARIABLE = 238,
  TK_PAT_EXPRESSION = 239,
  TK_PAT_CONST_EXPRESSION = 240,
  TK_PAT_NUMERIC_CONST = 241,
  // Declaration keywords.
  TK_CDECL = 242,
  TK_PASCAL = 243,
  TK_EXTERN = 244,
  TK_BYVAL = 245,
  TK_BASICSTRING = 246,
  TK_PRIVATE = 247,
  TK_PUBLIC = 248,
  TK_PROTECTED = 249,
};

// A token ends a statement when it is ':', end of line or ELSE.
constexpr bool endsStatement(uint16_t code) { return code >= TK_COLON && code <= TK_ELSE; }

}  // namespace mirel
