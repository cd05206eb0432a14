// Procedure calls: frames, returns, calls through the link table, and the
// entries by which the host starts BASIC code.
#include <cstdio>
#include <cstring>

#include "common/decorated_name.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;
using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

NativeInvoker g_nativeInvoker = nullptr;

namespace {
// Frame records name the caller's image by a handle into this table. A
// handle comes back when its image is unloaded and is given out again.
constexpr unsigned MAX_IMAGES = 1024;
VMDATA* g_images[MAX_IMAGES];
unsigned g_imageCount = 0;  // slots ever used; the free ones among them are null

constexpr int BUILTIN_ARG_BUFFER = 228;
constexpr int RESULT_AREA = 32;

// Copies a built-in's argument block: mostly a few 4-byte addresses that
// PUSHADDR has just stored. They are moved 4 bytes at a time: a wider load
// over two such stores cannot take its bytes from the store buffer and
// waits for them, and a memcpy of variable size starts up slowly.
inline void copyArguments(unsigned char* to, const unsigned char* from, unsigned n) {
  if (n > 16 || n % 4 != 0) {
    std::memcpy(to, from, n);
    return;
  }
  for (unsigned i = 0; i < n; i += 4) {
    uint32_t word;
    std::memcpy(&word, from + i, 4);
    std::memcpy(to + i, &word, 4);
  }
}
}  // namespace

uint16_t imageHandle(VMDATA* data) {
  unsigned freeSlot = MAX_IMAGES;
  for (unsigned i = 0; i < g_imageCount; ++i) {
    if (g_images[i] == data) return uint16_t(i + 1);
    if (g_images[i] == nullptr && freeSlot == MAX_IMAGES) freeSlot = i;
  }
  if (freeSlot == MAX_IMAGES) {
    if (g_imageCount == MAX_IMAGES) return 0;
    freeSlot = g_imageCount++;
  }
  g_images[freeSlot] = data;
  return uint16_t(freeSlot + 1);
}

VMDATA* imageFromHandle(uint16_t handle) {
  return handle >= 1 && handle <= g_imageCount ? g_images[handle - 1] : nullptr;
}

void releaseImageHandle(VMDATA* data) {
  if (!data) return;
  for (unsigned i = 0; i < g_imageCount; ++i)
    if (g_images[i] == data) g_images[i] = nullptr;
  while (g_imageCount > 0 && g_images[g_imageCount - 1] == nullptr) --g_imageCount;
}

void opCall() { CPU->CALLTO(g_instruction.operandA); }

void opRet() {
  VM* m = CPU;
  if (!frameInStack(*m)) {
    NERROR = ERR_STACK_OVERFLOW;
    return;
  }
  const FrameRecord frame = frameAtFp(*m);
  VMDATA* caller = imageFromHandle(frame.image);
  if (!caller) {
    NERROR = ERR_INTERNAL;
    return;
  }
  leaveFrame(*m, frame, g_instruction.operandA);
  if (caller != m->image) m->setImage(caller);
  if (frame.returnPc != 0)
    m->JUMPTO(frame.returnPc);
  else
    m->running = 0;
}

}  // namespace mirel::vm

unsigned char VM::FRAME() {
  if (imageHandle == 0) {
    ERRCODE = ERR_INTERNAL;
    return 0;
  }
  if (!framePossible(*this)) {
    ERRCODE = ERR_STACK_OVERFLOW;
    return 0;
  }
  pushFrame(*this, pc);
  return 1;
}

void mirel::vm::accTakeResult(VM& m, int16_t resultType, const unsigned char* result) {
  switch (resultType) {
    case DT_INTEGER:
      m.accSetNumber(load<int16_t>(result));
      break;
    case DT_LONG:
      m.accSetNumber(load<int32_t>(result));
      break;
    case DT_DOUBLE:
      m.accSetNumber(load<double>(result));
      break;
    case DT_STRING: {  // a native zero-terminated text
      const char* text = load<const char*>(result);
      m.accReleaseString();
      m.accType = DT_STRING;
      m.acc.string = MRSTRING{0, 0};
      if (text) m.acc.string.COPYNATIVE(text, 0);
      break;
    }
    case DT_FIXSTRING: {  // an MRSTRING handed over
      m.accReleaseString();
      m.accType = DT_STRING;
      std::memcpy(&m.acc.string, result, sizeof(MRSTRING));
      break;
    }
    default:
      break;
  }
}

// The parameter letters of a decorated name: after '#', kind and result.
static const char* parameterLetters(const char* name, short& resultLetter) {
  mirel::DecoratedName d = mirel::parseDecoratedName(name);
  resultLetter = d.wellFormed ? d.result : 'V';
  return d.parameters;
}

void VM::CALLTO(uint16_t target) {
  if ((target & 1) == 0) {
    if (FRAME()) JUMPTO(target);
    return;
  }
  VM* saved = THISVM;
  THISVM = this;
  unsigned index = target >> 1;
  if (!image->linkTable || index >= image->linkCount) {
    ERRCODE = ERR_INTERNAL;
    THISVM = saved;
    return;
  }
  LINKENTRY& e = image->linkTable[index];
  PLASTFUNC = e.name ? e.name : "";
  if (accType != DT_STRING) acc.string = MRSTRING{0, 0};
  bool argsInside = stackHolds(*this, e.argBytes);
  switch (e.linkKind) {
    case LINKKIND_MODULE:
      if (!e.module || !corekit::farResolveForReading(e.module->code, e.module->codeSize)) {
        ERRCODE = ERR_INTERNAL;
      } else if (FRAME()) {
        setImage(e.module);
        JUMPTO(e.targetCode);
      }
      THISVM = saved;
      return;
    case LINKKIND_OBJECT: {
      if (!argsInside) {
        ERRCODE = ERR_STACK_OVERFLOW;
        break;
      }
      if (accType != DT_STRING) acc.number = 0.0;
      if (e.command != 0) {
        auto* host = static_cast<HOSTOBJECT*>(e.target);
        if (!host) {
          ERRCODE = ERR_INTERNAL;
        } else if (e.resultType == DT_STRING || e.resultType == DT_FIXSTRING) {
          void* r = host->CallText(short(e.command), stackTop, short(e.argBytes));
          unsigned char area[RESULT_AREA] = {};
          if (e.resultType == DT_STRING)
            store<const char*>(area, static_cast<const char*>(r));
          else if (r)
            std::memcpy(area, r, sizeof(MRSTRING));
          accTakeResult(*this, e.resultType, area);
        } else if (e.resultType == DT_VOID) {
          host->CallVoid(short(e.command), stackTop, short(e.argBytes));
        } else {
          accSetNumber(host->CallDouble(short(e.command), stackTop, short(e.argBytes)));
        }
      } else {
        unsigned char result[RESULT_AREA] = {};
        if (!g_nativeInvoker || !e.target) {
          ERRCODE = ERR_INTERNAL;
        } else {
          short code = g_nativeInvoker(e.target, stackTop, e.argBytes, e.resultType, result);
          if (code)
            ERRCODE = code;
          else
            accTakeResult(*this, e.resultType, result);
        }
      }
      break;
    }
    case LINKKIND_HOST:
    case LINKKIND_BUILTIN: {
      unsigned char result[RESULT_AREA] = {};
      if (!argsInside) {
        ERRCODE = ERR_STACK_OVERFLOW;
      } else if (e.linkKind == LINKKIND_HOST) {
        SETERRNUMBER(int(e.command));
        if (!image->hostLink) {
          ERRCODE = ERR_UNKNOWN_LINK;
        } else {
          short resultLetter;
          const char* letters = parameterLetters(e.name, resultLetter);
          ERRCODE = image->hostLink->CallCommand(short(e.command), stackTop, letters, resultLetter,
                                                 result);
        }
      } else if (e.argBytes > BUILTIN_ARG_BUFFER || !e.target) {
        ERRCODE = ERR_INTERNAL;  // the argument buffer holds 228 bytes
      } else {
        unsigned char arguments[BUILTIN_ARG_BUFFER];
        copyArguments(arguments, stackTop, e.argBytes);
        reinterpret_cast<BuiltinEntry>(e.target)(arguments, result);
      }
      if (ERRCODE != 0) {
        // The call delivers 0; a string the entry made anyway is released.
        if (e.resultType == DT_FIXSTRING) reinterpret_cast<MRSTRING*>(result)->DELETE();
        accSetNumber(0.0);
      } else {
        accTakeResult(*this, e.resultType, result);
      }
      break;
    }
    default:
      ERRCODE = ERR_INTERNAL;
      break;
  }
  if (argsInside) setSp(*this, uint16_t(sp + e.argBytes));
  THISVM = saved;
}

void VM::CALLBASIC(const unsigned char* arguments, short count, uint16_t entry) {
  fp = 0;
  for (int i = count - 1; i >= 0; --i) {
    if (!DOPUSH(arguments + 4 * i, DT_REFERENCE)) {
      running = 0;
      return;
    }
  }
  if (!FRAME()) {
    running = 0;
    return;
  }
  pc = entry;
  ip = codeBase ? codeBase + entry : nullptr;
}

unsigned char VM::CALLSUB(short target) {
  VM* m = THISVM;
  if (!m) return 0;
  uint16_t savedSp = m->sp, savedPc = m->pc, savedStatementSp = m->statementSp;
  unsigned char* savedIp = m->ip;
  int16_t ret = -1;
  if (!m->DOPUSH(&ret, DT_INTEGER)) return 0;
  m->statementSp = m->sp;
  m->pc = uint16_t(target);
  m->ip = m->codeBase ? m->codeBase + m->pc : nullptr;
  short result = 0;
  do {
    result = m->STEP();
  } while (result == 0 && m->pc != 0xFFFF && m->running);
  // What the handler left on the stack is abandoned with its strings.
  m->releaseStackStrings(savedSp);
  setSp(*m, savedSp);
  m->statementSp = savedStatementSp;
  m->pc = savedPc;
  m->ip = savedIp;
  THISVM = m;
  ERRCODE = result;
  return result == 0;
}
