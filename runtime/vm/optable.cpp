// The two dispatch tables, indexed by opcode, made from the opcode list.
// Every slot without an operation holds OP_INVALID.
#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

void OP_INVALID() { NERROR = ERR_INTERNAL; }

namespace {

// LD and DATA run the exported load handler of their type.
constexpr OPHANDLER LOAD_HANDLERS[8] = {LD_INT, LD_LNG, OP_INVALID, LD_DBL,
                                        LD_STR, LD_FIX, OP_INVALID, OP_INVALID};

// The opcode list names loadByType for LD and DATA (function addresses do
// not compare in every constant evaluation, so the families are told apart
// by their opcodes).
constexpr OPHANDLER handlerFor(OPHANDLER handler, int code, int type) {
  return code == OP_LD || code == OP_DATA ? LOAD_HANDLERS[type] : handler;
}

struct Tables {
  OPHANDLER all[256];
  constexpr Tables() : all{} {
    for (auto& h : all) h = OP_INVALID;
#define MIREL_OPCODE_HANDLER(name, code, variants, handler, operand, effect) \
  for (int v = 0; v < detail::familySize(code, variants); ++v)               \
    if (isValidOpcode(uint8_t(code + v))) all[code + v] = handlerFor(handler, code, v);
    MIREL_OPCODES(MIREL_OPCODE_HANDLER)
#undef MIREL_OPCODE_HANDLER
  }
};

constexpr Tables TABLES{};

// Every valid opcode has its handler, every other slot reports ERR_INTERNAL.
constexpr bool everyValidOpcodeHasAHandler() {
  for (int op = 0; op < 256; ++op)
    if (isValidOpcode(uint8_t(op)) != (TABLES.all[op] != OP_INVALID)) return false;
  return true;
}
static_assert(everyValidOpcodeHasAHandler());
static_assert(TABLES.all[OP_LD + DT_FIXSTRING] == LD_FIX &&
              TABLES.all[OP_DATA + DT_LONG] == LD_LNG);
static_assert(TABLES.all[OP_READ + DT_SINGLE] == opRead && TABLES.all[OP_RESERVE] == opReserve);

}  // namespace

namespace mirel::vm {
OPHANDLER stockHandler(uint8_t opcode) { return TABLES.all[opcode]; }
}  // namespace mirel::vm

extern "C" {
OPHANDLER OPTABLE1[OPTABLE1_SIZE];
OPHANDLER OPTABLE2[OPTABLE2_SIZE];
}

namespace {
// Fills the exported tables when the library loads. A run time that finds
// them filled leaves them alone: the mirel command holds the run time and
// exports its tables, so a copy of libmrrun.so that a declared library
// brings along must not put its own handlers into the command's tables.
struct TableInstaller {
  TableInstaller() {
    if (OPTABLE1[0] != nullptr) return;
    for (unsigned i = 0; i < OPTABLE1_SIZE; ++i) OPTABLE1[i] = TABLES.all[i];
    for (unsigned i = OPTABLE1_SIZE; i < 256; ++i) OPTABLE2[i - OPTABLE1_SIZE] = TABLES.all[i];
  }
} g_installer;
}  // namespace
