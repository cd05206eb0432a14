// Opcode numbers: compiled programs and stored modules contain them, so they
// never change. Typed families are base + type variant.
#pragma once
#include <cstdint>

namespace mirel {

// Numbers, blocks of 4: +0 INTEGER, +1 LONG, +3 DOUBLE (+2 SINGLE is invalid).
inline constexpr uint8_t OP_POW = 0;
inline constexpr uint8_t OP_MUL = 4;
inline constexpr uint8_t OP_DIV = 8;
inline constexpr uint8_t OP_IDIV = 12;
inline constexpr uint8_t OP_MOD = 16;
inline constexpr uint8_t OP_ADD = 20;
inline constexpr uint8_t OP_SUB = 24;
inline constexpr uint8_t OP_AND = 28;
inline constexpr uint8_t OP_OR = 32;
inline constexpr uint8_t OP_XOR = 36;
inline constexpr uint8_t OP_EQV = 40;
inline constexpr uint8_t OP_IMP = 44;
inline constexpr uint8_t OP_INC = 48;
inline constexpr uint8_t OP_DEC = 52;
inline constexpr uint8_t OP_INDEX = 56;
inline constexpr uint8_t OP_PUSHI = 60;
// Blocks of 8, + DATATYPE.
inline constexpr uint8_t OP_LD = 64;
inline constexpr uint8_t OP_ST = 72;
inline constexpr uint8_t OP_PUSH = 80;
inline constexpr uint8_t OP_POP = 88;
inline constexpr uint8_t OP_CONCAT = 96;
inline constexpr uint8_t OP_DIM = 104;
inline constexpr uint8_t OP_PUSHADDR = 112;
inline constexpr uint8_t OP_EQ = 120;
inline constexpr uint8_t OP_NE = 128;
inline constexpr uint8_t OP_LE = 136;
inline constexpr uint8_t OP_GE = 144;
inline constexpr uint8_t OP_LT = 152;
inline constexpr uint8_t OP_GT = 160;
inline constexpr uint8_t OP_DATA = 168;
inline constexpr uint8_t OP_READ = 176;
// Untyped.
inline constexpr uint8_t OP_NOT = 192;
inline constexpr uint8_t OP_NEG = 193;
inline constexpr uint8_t OP_INT = 194;
inline constexpr uint8_t OP_FIX = 195;
inline constexpr uint8_t OP_ROUND = 196;
inline constexpr uint8_t OP_CASE = 197;
inline constexpr uint8_t OP_CHR = 200;
inline constexpr uint8_t OP_ASC = 201;
inline constexpr uint8_t OP_JMP = 208;
inline constexpr uint8_t OP_JF = 209;
inline constexpr uint8_t OP_JT = 210;
inline constexpr uint8_t OP_GOSUB = 211;
inline constexpr uint8_t OP_RETURN = 212;
inline constexpr uint8_t OP_END = 213;
inline constexpr uint8_t OP_CALL = 214;
inline constexpr uint8_t OP_LOCALS = 215;
inline constexpr uint8_t OP_RET = 216;
inline constexpr uint8_t OP_ONERROR = 217;
inline constexpr uint8_t OP_RESUME = 218;
inline constexpr uint8_t OP_ONGOTO = 219;
inline constexpr uint8_t OP_ONGOSUB = 220;
inline constexpr uint8_t OP_SELECT = 221;
inline constexpr uint8_t OP_RESERVE = 222;
inline constexpr uint8_t OP_NEW = 224;
inline constexpr uint8_t OP_DISPOSE = 225;
inline constexpr uint8_t OP_VTABLE = 226;
inline constexpr uint8_t OP_LDIMM = 227;
inline constexpr uint8_t OP_CALLVIRT = 228;
inline constexpr uint8_t OP_CONSTRUCT = 229;
inline constexpr uint8_t OP_DESTRUCT = 230;
inline constexpr uint8_t OP_CONSTRUCTALL = 231;
inline constexpr uint8_t OP_DESTRUCTALL = 232;
inline constexpr uint8_t OP_CONSTRUCTPTR = 233;
inline constexpr uint8_t OP_DESTRUCTPTR = 234;
inline constexpr uint8_t OP_ERASE = 240;
inline constexpr uint8_t OP_ARRAY = 241;
inline constexpr uint8_t OP_LINE = 242;
inline constexpr uint8_t OP_SETFIXLEN = 243;
inline constexpr uint8_t OP_DROP = 244;
inline constexpr uint8_t OP_RESTORE = 245;
inline constexpr uint8_t OP_ONTIMER = 246;
inline constexpr uint8_t OP_TIMERCTL = 247;
inline constexpr uint8_t OP_PUSHSTRPTR = 248;
inline constexpr uint8_t OP_FREESTR = 249;
inline constexpr uint8_t OP_SETOBJ = 250;
inline constexpr uint8_t OP_NOP = 255;

// CASE relations (operandB). CASE_ALWAYS after the last test of a SELECT
// without CASE ELSE ends the SELECT when nothing matched, so the saved
// selector never stays on the stack: the compiler emits CASE with relation 7
// and the address after END SELECT as the last instruction of every SELECT
// that has no CASE ELSE.
enum CaseRelation : uint16_t {
  CASE_EQ = 0,
  CASE_NE = 1,
  CASE_LE = 2,
  CASE_GE = 3,
  CASE_LT = 4,
  CASE_GT = 5,
  CASE_RANGE = 6,  // pops the lower bound; match when lo <= s <= acc
  CASE_ALWAYS = 7,
};

// RESUME NEXT is encoded as 0xFFFF/0xFFFF.
constexpr uint16_t RESUME_NEXT = 0xFFFF;

// TIMERCTL operands.
enum TimerControl : uint16_t { TIMER_OFF = 0, TIMER_ON = 1, TIMER_STOP = 2 };

// The base opcode of every family and its name, for listings and tests.
struct OpcodeInfo {
  const char* name;  // null for an unused slot
  uint8_t base;      // first opcode of the family
  bool typed;
};

// Name and validity of a single opcode (with its variant).
const OpcodeInfo& opcodeInfo(uint8_t opcode);
bool isValidOpcode(uint8_t opcode);

namespace detail {
struct OpcodeTable {
  OpcodeInfo info[256];
  bool valid[256];
  constexpr OpcodeTable() : info{}, valid{} {
    struct Fam {
      const char* n;
      uint8_t base, count;
      const char* variants;  // valid variants as digits, null = single opcode
    };
    constexpr Fam fams[] = {
        {"POW", 0, 4, "013"},
        {"MUL", 4, 4, "013"},
        {"DIV", 8, 4, "013"},
        {"IDIV", 12, 4, "013"},
        {"MOD", 16, 4, "013"},
        {"ADD", 20, 4, "013"},
        {"SUB", 24, 4, "013"},
        {"AND", 28, 4, "013"},
        {"OR", 32, 4, "013"},
        {"XOR", 36, 4, "013"},
        {"EQV", 40, 4, "013"},
        {"IMP", 44, 4, "013"},
        {"INC", 48, 4, "013"},
        {"DEC", 52, 4, "013"},
        {"INDEX", 56, 4, "013"},
        {"PUSHI", 60, 4, "013"},
        {"LD", 64, 8, "01345"},
        {"ST", 72, 8, "01345"},
        {"PUSH", 80, 8, "0134567"},
        {"POP", 88, 8, "0134567"},
        {"CONCAT", 96, 8, "45"},
        {"DIM", 104, 8, "013456"},
        {"PUSHADDR", 112, 8, "0134567"},
        {"EQ", 120, 8, "01345"},
        {"NE", 128, 8, "01345"},
        {"LE", 136, 8, "01345"},
        {"GE", 144, 8, "01345"},
        {"LT", 152, 8, "01345"},
        {"GT", 160, 8, "01345"},
        {"DATA", 168, 8, "01345"},
        {"READ", 176, 8, "012345"},
        {"NOT", 192, 1, nullptr},
        {"NEG", 193, 1, nullptr},
        {"INT", 194, 1, nullptr},
        {"FIX", 195, 1, nullptr},
        {"ROUND", 196, 1, nullptr},
        {"CASE", 197, 1, nullptr},
        {"CHR", 200, 1, nullptr},
        {"ASC", 201, 1, nullptr},
        {"JMP", 208, 1, nullptr},
        {"JF", 209, 1, nullptr},
        {"JT", 210, 1, nullptr},
        {"GOSUB", 211, 1, nullptr},
        {"RETURN", 212, 1, nullptr},
        {"END", 213, 1, nullptr},
        {"CALL", 214, 1, nullptr},
        {"LOCALS", 215, 1, nullptr},
        {"RET", 216, 1, nullptr},
        {"ONERROR", 217, 1, nullptr},
        {"RESUME", 218, 1, nullptr},
        {"ONGOTO", 219, 1, nullptr},
        {"ONGOSUB", 220, 1, nullptr},
        {"SELECT", 221, 1, nullptr},
        {"RESERVE", 222, 1, nullptr},
        {"NEW", 224, 1, nullptr},
        {"DISPOSE", 225, 1, nullptr},
        {"VTABLE", 226, 1, nullptr},
        {"LDIMM", 227, 1, nullptr},
        {"CALLVIRT", 228, 1, nullptr},
        {"CONSTRUCT", 229, 1, nullptr},
        {"DESTRUCT", 230, 1, nullptr},
        {"CONSTRUCTALL", 231, 1, nullptr},
        {"DESTRUCTALL", 232, 1, nullptr},
        {"CONSTRUCTPTR", 233, 1, nullptr},
        {"DESTRUCTPTR", 234, 1, nullptr},
        {"ERASE", 240, 1, nullptr},
        {"ARRAY", 241, 1, nullptr},
        {"LINE", 242, 1, nullptr},
        {"SETFIXLEN", 243, 1, nullptr},
        {"DROP", 244, 1, nullptr},
        {"RESTORE", 245, 1, nullptr},
        {"ONTIMER", 246, 1, nullptr},
        {"TIMERCTL", 247, 1, nullptr},
        {"PUSHSTRPTR", 248, 1, nullptr},
        {"FREESTR", 249, 1, nullptr},
        {"SETOBJ", 250, 1, nullptr},
        {"NOP", 255, 1, nullptr},
    };
    for (const Fam& f : fams) {
      for (int v = 0; v < f.count; ++v) {
        info[f.base + v] = {f.n, f.base, f.variants != nullptr};
        bool ok = f.variants == nullptr;
        for (const char* c = f.variants; c && *c; ++c) ok = ok || (*c - '0') == v;
        valid[f.base + v] = ok;
      }
    }
  }
};
inline constexpr OpcodeTable OPCODE_TABLE{};
}  // namespace detail

inline const OpcodeInfo& opcodeInfo(uint8_t opcode) { return detail::OPCODE_TABLE.info[opcode]; }
inline bool isValidOpcode(uint8_t opcode) { return detail::OPCODE_TABLE.valid[opcode]; }

}  // namespace mirel
