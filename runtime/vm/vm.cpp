// The machine object: construction, the step with its operand stage and
// error processing, the run loop, stack moves and variable cleanup.
#include "runtime/vm/vm.h"

#include <cstring>
#include <new>

#include "common/instruction.h"
#include "common/opcodes.h"
#include "platform/application.h"
#include "runtime/library/vmiosys.h"
#include "runtime/library/vmprint.h"
#include "runtime/values/mrarray.h"
#include "runtime/vm/fast_path.h"
#include "runtime/vm/handlers.h"

using corekit::FarPtr;
using namespace mirel;

namespace mirel::vm {

Instruction g_instruction;
ElementAddressFn g_elementAddress = nullptr;

namespace {
// Where immediate and accumulator operands are copied for the handler: one
// 8-byte cell for 16-bit, 32-bit and double values, and the string of
// addressing mode 22, released after the instruction.
alignas(8) ACCUMULATOR g_scratch;
MRSTRING g_scratchString;
// Where the cells point when an instruction has no operand: never at memory
// that an earlier instruction may have released since.
alignas(8) unsigned char g_idleCell[8];

// Points every cell at the operand at `native`; `address` and `available`
// describe a memory operand (0 and 0 for any other).
inline void pointCells(void* native, FarPtr address, uint32_t available) {
  auto* bytes = static_cast<unsigned char*>(native);
  POPNDFAR = address;
  POPNDSIZE = available;
  POPNDINT = reinterpret_cast<i16u*>(bytes);
  POPNDLNG = reinterpret_cast<i32u*>(bytes);
  POPNDDBL = reinterpret_cast<f64u*>(bytes);
  POPNDCHAR = bytes;
  POPNDSTR = reinterpret_cast<MRSTRING*>(bytes);
}
inline void pointCellsIdle() { pointCells(g_idleCell, 0, 0); }

// Modes 22 and 31: the accumulator, or a copy of it, by TOP. Mode 22 then
// pops the left operand, pushed before the right one came to the accumulator.
// A typed instruction that reads the accumulator as its value needs the
// kind its type asks for: a number for 0, 1 and 3, a string for 4 (the
// other bytes of the union are left over from an earlier value). POP into
// the accumulator and the untyped instructions take it as it is.
inline bool accumulatorOperand(VM& m, uint8_t mode) {
  const OpcodeInfo& info = opcodeInfo(g_instruction.opcode);
  if (info.typed && info.operand == OPERAND_VALUE &&
      (TOP == DT_STRING) != (m.accType == DT_STRING)) {
    NERROR = ERR_INTERNAL;
    return false;
  }
  switch (TOP) {
    case DT_INTEGER:
      store<uint64_t>(g_scratch.bytes, 0);
      kernel::valueBytes<DT_INTEGER>(g_scratch.bytes,
                                     kernel::accAsOperand<DT_INTEGER>(m.acc.number));
      pointCells(g_scratch.bytes, 0, 0);
      break;
    case DT_LONG:
      store<uint64_t>(g_scratch.bytes, 0);
      kernel::valueBytes<DT_LONG>(g_scratch.bytes, kernel::accAsOperand<DT_LONG>(m.acc.number));
      pointCells(g_scratch.bytes, 0, 0);
      break;
    case DT_DOUBLE:
      if (mode == AM_ACC) {
        pointCells(m.acc.bytes, 0, 0);
      } else {
        g_scratch.number = m.acc.number;
        pointCells(g_scratch.bytes, 0, 0);
      }
      break;
    case DT_STRING:
      if (mode == AM_ACC) {
        pointCells(m.acc.bytes, 0, 0);
      } else {
        g_scratchString = m.acc.string;
        m.acc.string = MRSTRING{0, 0};
        BTOS = 1;
        pointCells(&g_scratchString, 0, 0);
      }
      break;
    default:
      NERROR = ERR_INTERNAL;
      return false;
  }
  return mode == AM_ACC || m.DOPOP(&m.acc, TOP);
}

// Modes 27 and 29: the INTEGER operandA, or the LONG operandA + 65536 *
// operandB. The whole cell is written: a DOUBLE reads all eight bytes (the
// 32-bit pattern with four zero bytes above it).
inline void immediateOperand() {
  store<uint64_t>(g_scratch.bytes,
                  kernel::immediateCell(TOP, g_instruction.operandA, g_instruction.operandB));
  pointCells(g_scratch.bytes, 0, 0);
}

// The address of a memory operand, or false after raising its error.
inline bool memoryOperandAddress(VM& m, uint8_t mode, FarPtr& address, int16_t& failure) {
  const uint16_t a = g_instruction.operandA, b = g_instruction.operandB;
  failure = ERR_INTERNAL;
  switch (mode) {
    case AM_OBJECT:
      if (m.objectReg == 0) {
        NERROR = ERR_BAD_POINTER;
        return false;
      }
      address = corekit::farAdd(m.objectReg, b);
      failure = ERR_BAD_POINTER;
      return true;
    case AM_BYREF: {
      unsigned char* slot = corekit::farResolve(m.stackFarAt(uint16_t(m.pb + a)), 4);
      if (!slot) {
        NERROR = ERR_INTERNAL;
        return false;
      }
      FarPtr stored = load<FarPtr>(slot);
      if (stored == 0) {
        NERROR = ERR_BAD_POINTER;
        return false;
      }
      address = corekit::farAdd(stored, b);
      failure = ERR_BAD_POINTER;
      return true;
    }
    case AM_STACK:
      address = m.stackFarAt(uint16_t(m.sp + a + b));
      return true;
    case AM_FRAME:
      address = m.stackFarAt(uint16_t(m.fp + a + b));
      return true;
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
      address = corekit::farAdd(address, b);
      failure = ERR_BAD_POINTER;
      return true;
    }
    case AM_CONST:
      address = corekit::farAdd(m.image->constants, a + b);
      return true;
    default:  // AM_DATA and the COMMON zones
      address = corekit::farAdd(m.image->zoneBase[mode], a + b);
      return true;
  }
}

}  // namespace

unsigned char* operandBytes(uint32_t n) {
  if (POPNDFAR != 0 && n <= POPNDSIZE) return POPNDCHAR;
  if (NERROR == 0) NERROR = ERR_BAD_POINTER;
  return nullptr;
}

unsigned char* placeBytes(uint32_t n) {
  if (POPNDFAR != 0) return operandBytes(n);
  NERROR = ERR_INTERNAL;  // not a place
  return nullptr;
}

// The operand stage: points every operand cell at the operand of the
// instruction, by its mode. Returns false after raising the error of a bad
// operand (the cells are then idle).
static inline bool prepareOperand(VM& m, uint8_t mode) {
  switch (mode) {
    case AM_NONE:
      pointCellsIdle();
      return true;
    case AM_IMMCODE:
    case AM_IMM:
      immediateOperand();
      return true;
    case AM_ACCPOP:
    case AM_ACC:
      if (accumulatorOperand(m, mode)) return true;
      break;
    default: {
      FarPtr address;
      int16_t failure;
      if (!memoryOperandAddress(m, mode, address, failure)) break;
      uint32_t available = corekit::farRemaining(address);
      // DIM names the 4-byte array cell; its type bits are the elements'.
      uint8_t minimum = byTypeFamily(g_instruction.opcode) == OP_DIM ? 4 : MIN_OPERAND_SIZE[TOP];
      if (available < minimum) {
        NERROR = failure;
        break;
      }
      // Resolved with every byte a handler may write there, so that a write
      // into watched code is counted.
      pointCells(corekit::farResolve(address, available), address, available);
      return true;
    }
  }
  pointCellsIdle();
  return false;
}

void idleOperandCells() { pointCellsIdle(); }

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
  stackFar = stackStringsFar = 0;
  stackStrings = nullptr;
  stackStringMarks = 0;
  startError = 0;
  decodedCode = nullptr;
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
  frameArrayCount = 0;
  currentDialog = nullptr;
  printer = nullptr;
  files = nullptr;
  SETERRTEXT("");
  if (data) {
    setImage(data);
    sp = fp = data->stackSize;
    if (data->stackSize != 0) {
      const uint16_t marks = uint16_t(data->stackSize / 2 + 1);
      stackFar = corekit::farAllocZero(data->stackSize, corekit::FAR_KIND_MACHINE);
      stackStringsFar = corekit::farAllocZero(marks, corekit::FAR_KIND_MACHINE);
      corekit::farPin(stackFar);
      corekit::farPin(stackStringsFar);
      stackBase = corekit::farResolve(stackFar, data->stackSize);
      stackStrings = corekit::farResolve(stackStringsFar, marks);
      if (stackBase && stackStrings) {
        stackEnd = stackBase + data->stackSize;
        stackTop = stackBase + sp;
      } else {
        // No stack: the first step reports it and the machine stops.
        corekit::farFreePinned(stackFar);
        corekit::farFreePinned(stackStringsFar);
        stackFar = stackStringsFar = 0;
        stackBase = nullptr;
        stackStrings = nullptr;
        sp = fp = 0;
        startError = ERR_OUT_OF_MEMORY;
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
  statementSp = resumeSp = sp;
  eventReturnSp = eventStatementSp = 0;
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
  releaseStackStrings(uint16_t(stackEnd - stackBase));
  releaseFrameArrays();
  corekit::farFreePinned(stackFar);
  corekit::farFreePinned(stackStringsFar);
  stackFar = stackStringsFar = 0;
  stackStrings = nullptr;
  stackBase = stackTop = stackEnd = nullptr;
  releaseDecodedCode(*this);
  THISVM = nullptr;
  // The machine globals must not name a machine that is gone: strings made
  // later (by the host, or by the next machine before its first step) would
  // mark themselves in its stack.
  if (CPU == this) CPU = nullptr;
}

void VM::releaseFrameArrays() {
  // The arrays of the procedures that were running when the machine stopped:
  // a procedure that returns erases its own.
  const uint16_t owner = corekit::farSelector(stackFar);
  for (FarPtr array = corekit::farNextOwned(owner, corekit::FAR_KIND_ARRAY_HEADER, 0); array;
       array = corekit::farNextOwned(owner, corekit::FAR_KIND_ARRAY_HEADER, array))
    destroyArrayObject(array);
}

void VM::setImage(VMDATA* data) {
  image = data;
  codeBase = data ? corekit::farResolveForReading(data->code, data->codeSize) : nullptr;
  // Writes into the code are counted, so that its decoded form knows when
  // to look at it again.
  if (codeBase) corekit::farWatch(data->code, data->codeSize);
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

void VM::releaseStackStrings(uint16_t to) {
  if (stackStrings == nullptr) return;
  const uint32_t end = uint32_t(stackEnd - stackBase);
  const uint32_t last = to < end ? to : end;
  for (uint32_t i = sp >> 1; 2 * i < last; ++i) {
    const uint32_t at = 2 * i + stackStrings[i] - 1;
    if (stackStrings[i] == 0 || at < sp || at + sizeof(MRSTRING) > last) continue;
    stackStrings[i] = 0;
    --stackStringMarks;
    reinterpret_cast<MRSTRING*>(stackBase + at)->DELETE();
  }
}

void VM::forgetStackStrings(uint32_t from, uint32_t to) {
  const uint32_t end = uint32_t(stackEnd - stackBase);
  if (to > end) to = end;
  for (uint32_t i = from >> 1; 2 * i < to; ++i) {
    const uint32_t at = 2 * i + stackStrings[i] - 1;
    if (stackStrings[i] != 0 && at >= from && at < to) {
      stackStrings[i] = 0;
      --stackStringMarks;
    }
  }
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
  if (type == DT_STRING && (source == &acc || source == &selectValue)) {
    // The slot owns the characters now; the source is emptied by its caller
    // (the accumulator here, the selector by SELECT).
    noteStackString(stackTop);
    if (source == &acc) acc.string = MRSTRING{0, 0};
  }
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
  if (stackStringMarks != 0) forgetStackStrings(sp, sp + space);  // the slot is gone
  if (destination == &acc) {
    if (type == DT_INTEGER) acc.number = load<int16_t>(acc.bytes);
    if (type == DT_LONG) acc.number = load<int32_t>(acc.bytes);
  }
  sp = uint16_t(sp + space);
  stackTop = stackBase + sp;
  return 1;
}

// The phases of a step.
namespace {

// A waiting timer event is delivered where a statement starts: in the
// middle of one the accumulator, the array and object registers and an
// open PRINT hold the statement's work, which the handler's statements
// would overwrite.
inline bool timerEventDue(const VM& m) {
  return m.timerPending && m.timerEnabled && m.image && m.image->timerHandler != 0 &&
         m.codeBase != nullptr && uint32_t(m.pc) + INSTRUCTION_SIZE <= m.image->codeSize &&
         (m.codeBase[m.pc + 5] & STMT_FLAG) != 0;
}

// Timer delivery: the event enters the program like a GOSUB; no
// instruction of the program runs in this step.
inline void deliverTimerEvent(VM& m) {
  const uint16_t interrupted = m.statementSp;
  if (m.DOPUSH(&m.pc, DT_INTEGER)) {
    m.eventReturnSp = m.statementSp = m.sp;
    m.eventStatementSp = interrupted;
    m.JUMPTO(m.image->timerHandler);
  }
  m.timerPending = m.timerEnabled = 0;
}

// Fetch and decode: the instruction at pc becomes g_instruction and TOP its
// type; pc names the following instruction from now on.
inline void fetchAndDecode(VM& m) {
  const unsigned char* in = m.codeBase + m.pc;
  m.ip = const_cast<unsigned char*>(in);
  m.pc = uint16_t(m.pc + INSTRUCTION_SIZE);
  g_instruction = decodeInstruction(in);
  TOP = DATATYPE(operandType(g_instruction.opcode));
}

// Execute: the opcode's handler, then the end of the string right operand
// of mode 22, which lives for one instruction.
inline void execute(VM& m, bool operandReady) {
  if (operandReady && NERROR == 0) {
    CPU = &m;
    const uint8_t opcode = g_instruction.opcode;
    if (m.accType == DT_STRING && readsNumberAccumulator(opcode)) [[unlikely]]
      NERROR = ERR_INTERNAL;  // no compiled code does it: the string stays as it is
    else
      dispatchHandler(opcode)();
  }
  if (BTOS) {
    BTOS = 0;
    g_scratchString.DELETE();
  }
}

}  // namespace

namespace mirel::vm {

// Error processing: takes the step's error, if any; returns the code to
// report (0 when there was none, it was the stop request, or the handler took it).
short takeStepError(VM& m) {
  if (ERRCODE == 0) ERRCODE = NERROR;
  NERROR = 0;
  if (ERRCODE == 0) return 0;
  short result = 0;
  if (ERRCODE == ERR_STOP) {
    m.running = 0;
  } else {
    result = ERRCODE;
    m.err = ERRCODE;
    m.erl = int16_t(m.image ? m.image->currentLine : 0);
  }
  ERRCODE = 0;
  if (m.inHandler || m.err >= FIRST_FATAL_ERROR) {
    m.running = 0;
  } else if (result != 0 && m.image && m.image->errorHandler != 0 && m.running) {
    // The failed statement is abandoned: open PRINT statements end here, so
    // the handler's output and what follows come in order; RESUME finds the
    // statement again by resumePC and its stack level by resumeSp.
    m.inHandler = 1;
    m.resumePC = m.pc;
    m.resumeSp = m.statementSp;
    m.restoreStatementArrays();
    if (m.printDepth >= 0) {
      // Text that cannot be delivered (its channel is closed) goes with the
      // statement: the error the handler gets is the one that abandoned it.
      VMPRINT::ENDOPENSTATEMENTS(m);
      ERRCODE = 0;
    }
    m.JUMPTO(m.image->errorHandler);
    result = 0;
  }
  return result;
}

}  // namespace mirel::vm

short VM::STEP() {
  if (!running) return 0;
  if (startError != 0) [[unlikely]] {
    NERROR = startError;
  } else if (timerEventDue(*this)) {
    deliverTimerEvent(*this);
  } else if (codeBase != nullptr && uint32_t(pc) + INSTRUCTION_SIZE <= image->codeSize) {
    fetchAndDecode(*this);
    execute(*this, prepareOperand(*this, instructionMode()));
  } else {
    NERROR = ERR_INTERNAL;  // execution ran outside the code section
  }
  short result = takeStepError(*this);
  ip = codeBase ? codeBase + pc : nullptr;
  return result;
}

short VM::RUN() {
  SETERRTEXT("");
  HOSTLINK* debugger = image ? image->hostLink : nullptr;
  bool stepping = debugger && image->singleStep != 0;
  unsigned count = 0;
  short result = 0;
  // Instructions run on the fast path, which runs the message pump itself
  // and stops where the debugger must look; while the host single-steps,
  // and where the fast path cannot start, the plain step.
  const bool fast = !plainStepOnly() && fastPathAvailable();
  const uint8_t stopFlags = debugger ? uint8_t(BREAK_FLAG | (stepping ? STMT_FLAG : 0)) : 0;
  // The host may have written into the code through codeBase since the last
  // run: the decoded form looks at it again.
  corekit::farNoteWrite();
  while (running) {
    if ((++count & 31) == 0 && application) {
      application->processPendingMessages();
      if (!running) break;  // the host's message hook stopped the machine
    }
    unsigned ran = 0;
    if (fast && !(timerPending && timerEnabled)) {
      CPU = this;
      ran = runInstructions(*this, 32 - (count & 31), stopFlags, result);
    }
    if (ran == 0) {
      result = STEP();
    } else {
      count += ran - 1;
    }
    if (result != 0) break;
    // Between steps the debugger sees the next instruction before it runs.
    if (debugger && running && uint32_t(pc) + INSTRUCTION_SIZE <= image->codeSize) {
      uint8_t modeByte = codeBase[pc + 5];
      short line = short(image->currentLine);
      if (modeByte & BREAK_FLAG) {
        if (!debugger->Notify(NOTIFY_BREAKPOINT, line)) return 0;
        corekit::farNoteWrite();  // the same for the debugger at a stop
      } else if ((modeByte & STMT_FLAG) && stepping) {
        if (!debugger->Notify(NOTIFY_STATEMENT, line)) return 0;
        corekit::farNoteWrite();
      }
    }
  }
  if (result == 0) running = 1;
  return result;
}

void VM::noteFrameArrays() {
  forgetFrameArrays();  // frames at this depth or deeper that were abandoned
  if (frameArrayCount == FRAME_ARRAYS) return;
  frameArrays[frameArrayCount++] = {fp, arrayNesting, dimCounter, linearIndex, arrayReg};
}

void VM::restoreStatementArrays() {
  // Entries of frames deeper than the current one were abandoned.
  while (frameArrayCount > 0 && frameArrays[frameArrayCount - 1].fp < fp) --frameArrayCount;
  if (frameArrayCount > 0 && frameArrays[frameArrayCount - 1].fp == fp) {
    const FrameArrays& base = frameArrays[frameArrayCount - 1];
    arrayNesting = base.nesting;
    arrayReg = base.arrayReg;
    dimCounter = base.dimCounter;
    linearIndex = base.linearIndex;
  } else {
    arrayNesting = 0;
    arrayReg = 0;
    dimCounter = linearIndex = 0;
  }
}

void VM::CLEAR(FarPtr base, const CleanupEntry* list) {
  if (!list) return;
  for (; list->kind != CLEAN_END; ++list) {
    FarPtr slotFar = corekit::farAdd(base, list->offset);
    switch (list->kind) {
      case CLEAN_ARRAY:
      case CLEAN_BLOCK:
      case CLEAN_OBJECTPTR: {
        // A class object a pointer still holds is released too: its
        // destructor can no longer run, but its memory must not be lost.
        unsigned char* slot = corekit::farResolve(slotFar, 4);
        if (!slot) break;
        // The slot is cleared before the release: it may lie in the block.
        FarPtr p = load<FarPtr>(slot);
        if (p == 0) break;
        store<FarPtr>(slot, 0);
        if (list->kind == CLEAN_ARRAY)
          destroyArrayObject(p);
        else
          corekit::farFreeKind(p, corekit::FAR_KIND_RECORD);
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
