// The two dispatch tables, indexed by opcode. Every slot without an
// operation holds OP_INVALID.
#include <initializer_list>

#include "common/opcodes.h"
#include "runtime/vm/handlers.h"

using namespace mirel;
using namespace mirel::vm;

void OP_INVALID() { NERROR = ERR_INTERNAL; }

namespace {

struct Tables {
  OPHANDLER all[256];
  constexpr Tables() : all{} {
    for (auto& h : all) h = OP_INVALID;
    // Families of 4 with the variants INTEGER, LONG, DOUBLE.
    const struct {
      uint8_t base;
      OPHANDLER h;
    } numeric[] = {{OP_POW, opPow}, {OP_MUL, opMul}, {OP_DIV, opDiv},    {OP_IDIV, opIdiv},
                   {OP_MOD, opMod}, {OP_ADD, opAdd}, {OP_SUB, opSub},    {OP_AND, opAnd},
                   {OP_OR, opOr},   {OP_XOR, opXor}, {OP_EQV, opEqv},    {OP_IMP, opImp},
                   {OP_INC, opInc}, {OP_DEC, opDec}, {OP_PUSHI, opPushi}};
    for (const auto& f : numeric) {
      all[f.base + DT_INTEGER] = f.h;
      all[f.base + DT_LONG] = f.h;
      all[f.base + DT_DOUBLE] = f.h;
    }
    const OPHANDLER loads[6] = {LD_INT, LD_LNG, OP_INVALID, LD_DBL, LD_STR, LD_FIX};
    for (int t = 0; t < 6; ++t) {
      if (t == DT_SINGLE) continue;
      all[OP_LD + t] = loads[t];
      all[OP_DATA + t] = loads[t];
      all[OP_ST + t] = opStore;
    }
    for (int t = 0; t < 8; ++t) {
      if (t == DT_SINGLE) continue;
      all[OP_PUSH + t] = opPush;
      all[OP_POP + t] = opPop;
      all[OP_PUSHADDR + t] = opPushAddr;
    }
    all[OP_CONCAT + 4] = all[OP_CONCAT + 5] = opConcat;
    const OPHANDLER compares[6] = {opEq, opNe, opLe, opGe, opLt, opGt};
    for (int r = 0; r < 6; ++r)
      for (int t : {0, 1, 3, 4, 5}) all[OP_EQ + 8 * r + t] = compares[r];
    const struct {
      uint8_t op;
      OPHANDLER h;
    } single[] = {
        {OP_NOT, opNot},
        {OP_NEG, opNeg},
        {OP_INT, opInt},
        {OP_FIX, opFix},
        {OP_ROUND, opRound},
        {OP_CASE, opCase},
        {OP_CHR, opChr},
        {OP_ASC, opAsc},
        {OP_JMP, opJmp},
        {OP_JF, opJf},
        {OP_JT, opJt},
        {OP_GOSUB, opGosub},
        {OP_RETURN, opReturn},
        {OP_END, opEnd},
        {OP_CALL, opCall},
        {OP_LOCALS, opLocals},
        {OP_RET, opRet},
        {OP_ONGOTO, opOnGoto},
        {OP_ONGOSUB, opOnGosub},
        {OP_SELECT, opSelect},
        {OP_RESERVE, opReserve},
        {OP_VTABLE, opVtable},
        {OP_LDIMM, opLdimm},
        {OP_CALLVIRT, opCallVirt},
        {OP_CONSTRUCT, opConstruct},
        {OP_DESTRUCT, opDestruct},
        {OP_CONSTRUCTPTR, opConstructPtr},
        {OP_DESTRUCTPTR, opDestructPtr},
        {OP_LINE, opLine},
        {OP_SETFIXLEN, opSetFixLen},
        {OP_DROP, opDrop},
        {OP_RESTORE, opRestore},
        {OP_ONTIMER, opOnTimer},
        {OP_TIMERCTL, opTimerCtl},
        {OP_PUSHSTRPTR, opPushStrPtr},
        {OP_FREESTR, opFreeStr},
        {OP_SETOBJ, opSetObj},
        {OP_NOP, opNop},
        {OP_ONERROR, opOnError},
        {OP_RESUME, opResume},
        {OP_NEW, opNew},
        {OP_DISPOSE, opDispose},
        {OP_CONSTRUCTALL, opConstructAll},
        {OP_DESTRUCTALL, opDestructAll},
        {OP_ERASE, opErase},
        {OP_ARRAY, opArray},
    };
    for (const auto& s : single) all[s.op] = s.h;
    for (int t : {0, 1, 3}) all[OP_INDEX + t] = opIndex;
    for (int t : {0, 1, 3, 4, 5, 6}) all[OP_DIM + t] = opDim;
    // READ's six variants, SINGLE included, share one handler.
    for (int t = 0; t < 6; ++t) all[OP_READ + t] = opRead;
  }
};

constexpr Tables TABLES{};

}  // namespace

extern "C" {
OPHANDLER OPTABLE1[120];
OPHANDLER OPTABLE2[136];
}

namespace {
// Fills the exported tables when the library loads.
struct TableInstaller {
  TableInstaller() {
    for (int i = 0; i < 120; ++i) OPTABLE1[i] = TABLES.all[i];
    for (int i = 120; i < 256; ++i) OPTABLE2[i - 120] = TABLES.all[i];
  }
} g_installer;
}  // namespace
