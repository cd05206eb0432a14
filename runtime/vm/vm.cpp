// The machine object: construction, the step with its operand stage and
// error processing, the run loop, stack moves and variable cleanup.
#include "runtime/vm/vm.h"

#include <cstring>
#include <new>

#include "common/instruction.h"
#include "platform/application.h"
#include "runtime/library/vmiosys.h"
#include "runtime/library/vmprint.h"
#include "runtime/values/mrarray.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;
using namespace mirel;

namespace mirel::vm {

uint16_t g_operandA;
uint16_t g_operandB;
uint8_t g_mode;
ElementAddressFn g_elementAddress = nullptr;

namespace {
// Scratch cells for immediate and accumulator operands.
int16_t g_scratch16;
int32_t g_scratch32;
double g_scratchDouble;
MRSTRING g_scratchString;
// Where the cells that an operand does not set point: never at memory that
// may have been released since an earlier instruction.
alignas(8) unsigned char g_idleCell[8];

// Points every cell at the memory operand at `address` (available bytes there).
void memoryCells(FarPtr address, uint32_t available) {
  unsigned char* native = corekit::farResolve(address, 1);
  POPNDFAR = address;
  POPNDSIZE = available;
  POPNDINT = reinterpret_cast<i16u*>(native);
  POPNDLNG = reinterpret_cast<i32u*>(native);
  POPNDDBL = reinterpret_cast<f64u*>(native);
  POPNDCHAR = native;
  POPNDSTR = reinterpret_cast<MRSTRING*>(native);
}

// Bytes an operand of each type must have at its address; a FIXLEN field
// is checked against FIXLEN by the handlers that read it.
constexpr uint8_t MIN_OPERAND_SIZE[8] = {2, 4, 4, 8, 6, 1, 4, 4};
}  // namespace

void resetOperandCells() {
  POPNDINT = reinterpret_cast<i16u*>(g_idleCell);
  POPNDLNG = reinterpret_cast<i32u*>(g_idleCell);
  POPNDDBL = reinterpret_cast<f64u*>(g_idleCell);
  POPNDCHAR = g_idleCell;
  POPNDSTR = reinterpret_cast<MRSTRING*>(g_idleCell);
  POPNDFAR = 0;
  POPNDSIZE = 0;
}

unsigned char* operandBytes(uint32_t n) {
  if (POPNDFAR != 0 && n <= POPNDSIZE) return POPNDCHAR;
  if (NERROR == 0) NERROR = ERR_BAD_POINTER;
  return nullptr;
}

// The operand stage: computes the operand of the instruction by its mode.
// Returns false after raising the error of a bad operand.
static inline bool prepareOperand(VM& m, uint8_t mode) {
  FarPtr address;
  int16_t failure = ERR_INTERNAL;
  switch (mode) {
    case AM_OBJECT:
      if (m.objectReg == 0) {
        NERROR = ERR_BAD_POINTER;
        return false;
      }
      address = corekit::farAdd(m.objectReg, g_operandB);
      failure = ERR_BAD_POINTER;
      break;
    case AM_ACCPOP:
    case AM_ACC:
      switch (TOP) {
        case DT_INTEGER:
          g_scratch16 = truncToInt16(m.acc.number);
          POPNDINT = &g_scratch16;
          break;
        case DT_LONG:
          g_scratch32 = truncToInt32(m.acc.number);
          POPNDLNG = &g_scratch32;
          break;
        case DT_DOUBLE:
          if (mode == AM_ACC) {
            POPNDDBL = &m.acc.number;
          } else {
            g_scratchDouble = m.acc.number;
            POPNDDBL = &g_scratchDouble;
          }
          break;
        case DT_STRING:
          if (mode == AM_ACC) {
            POPNDSTR = &m.acc.string;
          } else {
            g_scratchString = m.acc.string;
            m.acc.string = MRSTRING{0, 0};
            BTOS = 1;
            POPNDSTR = &g_scratchString;
          }
          break;
        default:
          NERROR = ERR_INTERNAL;
          return false;
      }
      POPNDFAR = 0;
      POPNDSIZE = 0;
      // The left operand was pushed before the right one came to the accumulator.
      if (mode == AM_ACCPOP && !m.DOPOP(&m.acc, TOP)) return false;
      return true;
    case AM_BYREF: {
      unsigned char* slot = corekit::farResolve(m.stackFarAt(uint16_t(m.pb + g_operandA)), 4);
      if (!slot) {
        NERROR = ERR_INTERNAL;
        return false;
      }
      FarPtr stored = load<FarPtr>(slot);
      if (stored == 0) {
        NERROR = ERR_BAD_POINTER;
        return false;
      }
      address = corekit::farAdd(stored, g_operandB);
      failure = ERR_BAD_POINTER;
      break;
    }
    case AM_STACK:
      address = m.stackFarAt(uint16_t(m.sp + g_operandA + g_operandB));
      break;
    case AM_FRAME:
      address = m.stackFarAt(uint16_t(m.fp + g_operandA + g_operandB));
      break;
    case AM_ELEMENT: {
      if (m.arrayReg == 0) {
        NERROR = ERR_NO_ARRAY;
        return false;
      }
      uint32_t size = 0;
      int16_t error = ERR_INTERNAL;
      if (!g_elementAddress || !g_elementAddress(m, address, size, error)) {
        NERROR = error;
        return false;
      }
      address = corekit::farAdd(address, g_operandB);
      failure = ERR_BAD_POINTER;
      break;
    }
    case AM_NONE:
      return true;
    case AM_IMMCODE:
    case AM_IMM:
      if (TOP == DT_INTEGER) {
        g_scratch16 = int16_t(g_operandA);
        POPNDINT = &g_scratch16;
      } else {
        g_scratch32 = int32_t(uint32_t(g_operandA) | (uint32_t(g_operandB) << 16));
        POPNDLNG = &g_scratch32;
      }
      POPNDFAR = 0;
      POPNDSIZE = 0;
      return true;
    case AM_CONST:
      address = corekit::farAdd(m.image->constants, g_operandA + g_operandB);
      break;
    default:  // AM_DATA and the COMMON zones
      address = corekit::farAdd(m.image->zoneBase[mode], g_operandA + g_operandB);
      break;
  }
  uint32_t available = corekit::farRemaining(address);
  if (available < MIN_OPERAND_SIZE[TOP]) {
    NERROR = failure;
    return false;
  }
  memoryCells(address, available);
  return true;
}

}  // namespace mirel::vm

using namespace mirel::vm;

VM::VM(panekit::APPLICATION* app, VMDATA* data) {
  VM* saved = THISVM;
  THISVM = this;
  application = app;
  image = nullptr;
  ip = nullptr;
  pc = 0;
  stackTop = stackBase = stackEnd = nullptr;
  stackFar = 0;
  codeBase = nullptr;
  imageHandle = 0;
  resumePC = fp = pb = sp = 0;
  linearIndex = dimCounter = 0;
  objectReg = 0;
  err = erl = 0;
  ERRCODE = 0;
  acc.number = 0.0;
  selectValue.number = 0.0;
  inHandler = timerPending = timerEnabled = 0;
  running = 1;
  selectType = accType = DT_DOUBLE;
  TOP = DT_DOUBLE;
  arrayNesting = 0;
  arrayReg = 0;
  currentDialog = nullptr;
  printer = nullptr;
  files = nullptr;
  ERRTEXT[0] = 0;
  if (data) {
    setImage(data);
    sp = fp = data->stackSize;
    if (data->stackSize != 0) {
      stackFar = corekit::farAllocZero(data->stackSize);
      stackBase = corekit::farResolve(stackFar, data->stackSize);
      if (stackBase) {
        stackEnd = stackBase + data->stackSize;
        stackTop = stackBase + sp;
      } else {
        sp = fp = 0;  // no stack: every push reports 990
      }
    }
    ip = codeBase;
    data->dataPointer = 0;
    data->currentLine = 0;
  }
  STOPTIMER();
  printDepth = -1;
  printer = VMPRINT::CREATE(this);
  files = new (std::nothrow) VMIOSYS();
  resetOperandCells();
  THISVM = saved;
}

VM::~VM() {
  STOPTIMER();
  THISVM = this;
  VMPRINT::RELEASEALL(*this);
  delete files;
  files = nullptr;
  accReleaseString();
  if (selectType == DT_STRING) selectValue.string.DELETE();
  corekit::farFree(stackFar);
  stackFar = 0;
  stackBase = stackTop = stackEnd = nullptr;
  resetOperandCells();  // no cell may point into this machine any more
  THISVM = nullptr;
}

void VM::setImage(VMDATA* data) {
  image = data;
  codeBase = data ? corekit::farResolve(data->code, data->codeSize) : nullptr;
  imageHandle = data ? mirel::vm::imageHandle(data) : 0;
}

void VM::accReleaseString() {
  if (accType == DT_STRING) acc.string.DELETE();
}

void VM::accSetNumber(double value) {
  accReleaseString();
  acc.number = value;
  accType = DT_DOUBLE;
}

void VM::JUMPTO(uint16_t target) {
  pc = target;
  ip = codeBase + target - INSTRUCTION_SIZE;
}

unsigned char VM::DOPUSH(const void* source, DATATYPE type) {
  unsigned char temp[8];
  const void* from = source;
  if (source == &acc && (type == DT_INTEGER || type == DT_LONG)) {
    if (type == DT_INTEGER)
      store<int16_t>(temp, truncToInt16(acc.number));
    else
      store<int32_t>(temp, truncToInt32(acc.number));
    from = temp;
  }
  unsigned size = SLOT_SIZE[type & 7];
  unsigned space = uint16_t(stackSpace(int16_t(size)));
  if (sp < space || stackBase == nullptr || sp > stackEnd - stackBase) {
    ERRCODE = ERR_STACK_OVERFLOW;
    return 0;
  }
  sp = uint16_t(sp - space);
  stackTop = stackBase + sp;
  std::memmove(stackTop, from, size);
  if (source == &acc && type == DT_STRING) acc.string = MRSTRING{0, 0};
  return 1;
}

unsigned char VM::DOPOP(void* destination, DATATYPE type) {
  unsigned size = SLOT_SIZE[type & 7];
  unsigned space = uint16_t(stackSpace(int16_t(size)));
  if (stackBase == nullptr || uint32_t(sp) + space > uint32_t(stackEnd - stackBase)) {
    ERRCODE = ERR_STACK_OVERFLOW;
    return 0;
  }
  std::memmove(destination, stackTop, size);
  if (destination == &acc) {
    if (type == DT_INTEGER) acc.number = load<int16_t>(acc.bytes);
    if (type == DT_LONG) acc.number = load<int32_t>(acc.bytes);
  }
  sp = uint16_t(sp + space);
  stackTop = stackBase + sp;
  return 1;
}

short VM::STEP() {
  if (!running) return 0;
  if (timerPending && timerEnabled && image && image->timerHandler != 0) {
    // A timer event enters the program like a GOSUB; no instruction runs.
    if (DOPUSH(&pc, DT_INTEGER)) JUMPTO(image->timerHandler);
    timerPending = timerEnabled = 0;
  } else if (codeBase == nullptr || uint32_t(pc) + INSTRUCTION_SIZE > image->codeSize) {
    NERROR = ERR_INTERNAL;  // execution ran outside the code section
  } else {
    const unsigned char* in = codeBase + pc;
    ip = const_cast<unsigned char*>(in);
    pc = uint16_t(pc + INSTRUCTION_SIZE);
    g_operandA = load<uint16_t>(in);
    g_operandB = load<uint16_t>(in + 2);
    uint8_t opcode = in[4];
    g_mode = in[5] & MODE_MASK;
    TOP = DATATYPE(operandType(opcode));
    if (prepareOperand(*this, g_mode) && NERROR == 0) {
      CPU = this;
      (opcode < 120 ? OPTABLE1[opcode] : OPTABLE2[opcode - 120])();
    }
    if (BTOS) {
      BTOS = 0;
      g_scratchString.DELETE();
    }
  }
  // Error processing.
  short result = 0;
  if (ERRCODE == 0) ERRCODE = NERROR;
  NERROR = 0;
  if (ERRCODE != 0) {
    if (ERRCODE == ERR_STOP) {
      running = 0;
    } else {
      result = ERRCODE;
      err = ERRCODE;
      erl = int16_t(image ? image->currentLine : 0);
    }
    ERRCODE = 0;
    if (inHandler || err >= FIRST_FATAL_ERROR) {
      running = 0;
    } else if (result != 0 && image && image->errorHandler != 0 && running) {
      inHandler = 1;
      resumePC = pc;
      JUMPTO(image->errorHandler);
      result = 0;
    }
  }
  ip = codeBase ? codeBase + pc : nullptr;
  return result;
}

short VM::RUN() {
  ERRTEXT[0] = 0;
  HOSTLINK* debugger = image ? image->hostLink : nullptr;
  bool stepping = debugger && image->singleStep != 0;
  unsigned count = 0;
  short result = 0;
  while (running) {
    if ((++count & 31) == 0 && application) application->processPendingMessages();
    result = STEP();
    if (result == 0 && debugger && running && uint32_t(pc) + INSTRUCTION_SIZE <= image->codeSize) {
      uint8_t modeByte = codeBase[pc + 5];
      if (modeByte & BREAK_FLAG) {
        if (!debugger->Notify(1, short(image->currentLine))) return 0;
      } else if ((modeByte & STMT_FLAG) && stepping) {
        if (!debugger->Notify(2, short(image->currentLine))) return 0;
      }
    }
    if (result != 0) break;
  }
  if (result == 0) running = 1;
  return result;
}

void VM::CLEAR(FarPtr base, const CleanupEntry* list) {
  if (!list) return;
  resetOperandCells();  // the cells may point into what is released here
  for (; list->kind != CLEAN_END; ++list) {
    FarPtr slotFar = corekit::farAdd(base, list->offset);
    switch (list->kind) {
      case CLEAN_ARRAY:
      case CLEAN_BLOCK: {
        unsigned char* slot = corekit::farResolve(slotFar, 4);
        if (!slot) break;
        FarPtr p = load<FarPtr>(slot);
        if (p == 0) break;
        if (list->kind == CLEAN_ARRAY)
          destroyArrayObject(p);
        else
          corekit::farFree(p);
        store<FarPtr>(slot, 0);
        break;
      }
      case CLEAN_STRING: {
        unsigned char* slot = corekit::farResolve(slotFar, sizeof(MRSTRING));
        if (slot) reinterpret_cast<MRSTRING*>(slot)->DELETE();
        break;
      }
      default:
        break;
    }
  }
}
