// Internal interface of the opcode handlers: what they share besides the
// exported globals of vm.h.
#pragma once
#include <cstring>

#include "common/instruction.h"
#include "runtime/vm/kernels.h"
#include "runtime/vm/vm.h"

namespace mirel::vm {

// The instruction being executed, as the step decoded it. TOP is its type.
extern Instruction g_instruction;
inline uint8_t instructionMode() { return g_instruction.modeByte & MODE_MASK; }

// The handle by which frame records name an image (0: the table of images
// is full), and the image a handle names (null for a bad handle).
uint16_t imageHandle(VMDATA* data);
VMDATA* imageFromHandle(uint16_t handle);

// Moves a call's result area into the accumulator, read by DATATYPE: 0 a
// 16-bit and 1 a 32-bit integer, 3 a double, 4 a native text pointer (the
// text is copied), 5 an MRSTRING taken over; other types leave it alone.
void accTakeResult(VM& m, int16_t resultType, const unsigned char* result);

// Native address of n bytes of the current memory operand, or null after
// raising the error for a bad operand.
unsigned char* operandBytes(uint32_t n);
// The same for an operand that must be a place (a variable the handler
// writes or takes the address of): ERR_INTERNAL when it is none.
unsigned char* placeBytes(uint32_t n);

// Bytes an operand of each type must have at its address; a FIXLEN field
// is checked against FIXLEN by the handlers that read it. A record (type 6)
// may be smaller than a pointer (an object without members holds only its
// 2-byte table word): its handlers check the bytes they read themselves.
inline constexpr uint8_t MIN_OPERAND_SIZE[8] = {2, 4, 4, 8, 6, 1, 1, 4};

// The stack from the machine's stack pointer on holds n bytes.
inline bool stackHolds(const VM& m, uint32_t n) {
  return m.stackBase != nullptr && uint32_t(m.sp) + n <= uint32_t(m.stackEnd - m.stackBase);
}
// Sets the stack pointer (and stackTop with it). The slots a rising pointer
// passes are gone: their string marks are forgotten.
__attribute__((always_inline)) inline void setSp(VM& m, uint16_t sp) {
  if (sp > m.sp && m.stackStringMarks != 0 && m.marksBetween(m.sp, sp))
    m.forgetStackStrings(m.sp, sp);
  m.sp = sp;
  m.stackTop = m.stackBase != nullptr ? m.stackBase + sp : nullptr;  // no stack: none
}

// LOCALS and RESERVE: n zeroed bytes on the stack; false (nothing changed)
// when it has no room.
__attribute__((always_inline)) inline bool reserveBytes(VM& m, uint16_t n) {
  if (n == 0) return true;
  if (m.sp < n || !stackHolds(m, 0)) return false;
  setSp(m, uint16_t(m.sp - n));
  unsigned char* p = m.stackTop;
  if (n > 16) {
    std::memset(p, 0, n);
    return true;
  }
  // A procedure's few locals: two overlapping stores from both ends.
  if (n >= 8) {
    store<uint64_t>(p, 0);
    store<uint64_t>(p + n - 8, 0);
  } else if (n >= 4) {
    store<uint32_t>(p, 0);
    store<uint32_t>(p + n - 4, 0);
  } else if (n >= 2) {
    store<uint16_t>(p, 0);
    store<uint16_t>(p + n - 2, 0);
  } else {
    *p = 0;
  }
  return true;
}

// The frame record of a call: pushed with the caller's registers and
// `returnPc` (VM::FRAME, when the stack has its 10 bytes and the image a
// handle), and read back at fp and left (RET, when it lies in the stack),
// removing the record and `argumentBytes` of arguments.
__attribute__((always_inline)) inline bool framePossible(const VM& m) {
  return m.sp >= sizeof(FrameRecord) && stackHolds(m, 0);
}
__attribute__((always_inline)) inline void pushFrame(VM& m, uint16_t returnPc) {
  const FrameRecord frame{uint16_t(m.imageHandle), m.statementSp, m.fp, returnPc, m.pb};
  m.pb = m.sp;
  setSp(m, uint16_t(m.sp - sizeof(FrameRecord)));
  std::memcpy(m.stackTop, &frame, sizeof frame);
  m.fp = m.statementSp = m.sp;
  if (m.arrayNesting > 0) [[unlikely]]
    m.noteFrameArrays();
}
__attribute__((always_inline)) inline bool frameInStack(const VM& m) {
  return m.stackBase != nullptr &&
         uint32_t(m.fp) + sizeof(FrameRecord) <= uint32_t(m.stackEnd - m.stackBase);
}
__attribute__((always_inline)) inline FrameRecord frameAtFp(const VM& m) {
  FrameRecord frame;
  std::memcpy(&frame, m.stackBase + m.fp, sizeof frame);
  return frame;
}
__attribute__((always_inline)) inline void leaveFrame(VM& m, const FrameRecord& frame,
                                                      uint16_t argumentBytes) {
  if (m.frameArrayCount != 0) [[unlikely]]
    m.forgetFrameArrays();
  setSp(m, uint16_t(m.fp + sizeof(FrameRecord) + argumentBytes));
  m.fp = frame.fp;
  m.pb = frame.pb;
  m.statementSp = frame.statementSp;
}

// The method in slot `slot` of the class object at `object`: its first word
// (the class's table address) and the slot's code address (0: the class has
// no procedure there). False when the object is null or dead, or its table
// has no such slot; the caller decides what that means.
bool findMethod(const VM& m, corekit::FarPtr object, int slot, unsigned char*& word,
                uint16_t& procedure);

// Points the operand cells at memory no instruction releases, as the step
// does for an instruction without an operand.
void idleOperandCells();

// The error processing that ends a step: takes the step's error, if any,
// into ERR/ERL or the ON ERROR handler; returns the code to report (0 when
// there was none, it was the stop request, or the handler took it).
short takeStepError(VM& m);

// The far table of the 256 one-character texts CHR hands out, each the byte
// followed by a NUL, so CHR can hand out borrowed strings (made on first
// use; null when memory is short).
inline corekit::FarPtr charTable() { return MRSTRING::CHARTABLE(); }

// Runs f.template operator()<T>() for the numeric type T of `type` (0, 1,
// or 3 for any other): the plain handlers reach the kernels this way.
template <class F>
__attribute__((always_inline)) inline decltype(auto) byNumericType(int type, F&& f) {
  switch (type) {
    case DT_INTEGER:
      return f.template operator()<DT_INTEGER>();
    case DT_LONG:
      return f.template operator()<DT_LONG>();
    default:
      return f.template operator()<DT_DOUBLE>();
  }
}

// Reads the current operand as a double (value operands of types 0, 1, 3).
inline double operandNumber() {
  return byNumericType(TOP, []<uint8_t T>() { return kernel::operandValue<T>(POPNDCHAR); });
}
// The operand as a 32-bit integer for bit operations: INTEGER sign-extended,
// LONG unchanged, DOUBLE truncated toward zero.
inline int32_t operandInt32() {
  switch (TOP) {
    case DT_INTEGER:
      return *POPNDINT;
    case DT_LONG:
      return *POPNDLNG;
    default:
      return truncToInt32(*POPNDDBL);
  }
}

using kernel::relationHolds;

// Every handler, declared from the opcode list in common/opcodes.h, which
// names the handler of each opcode; optable.cpp builds the tables from it.
#define MIREL_HANDLER_PROTOTYPE(name, code, variants, handler, operand, effect) void handler();
MIREL_OPCODES(MIREL_HANDLER_PROTOTYPE)
#undef MIREL_HANDLER_PROTOTYPE

// The handler the dispatch tables hold for `opcode`.
inline OPHANDLER dispatchHandler(uint8_t opcode) {
  return inFirstOptable(opcode) ? OPTABLE1[opcode] : OPTABLE2[opcode - OPTABLE1_SIZE];
}
// The handler the opcode list gives `opcode` (OP_INVALID for an unused slot):
// what the tables hold unless a host has put its own handler there.
OPHANDLER stockHandler(uint8_t opcode);

// Element addressing of mode 26: the address of the current element of the
// array register and the bytes of storage from there on, or false with the
// error. Installed by the array operations when the library loads.
using ElementAddressFn = bool (*)(VM& vm, corekit::FarPtr& address, uint32_t& size, int16_t& error);
extern ElementAddressFn g_elementAddress;

// Math-error handling of the run time for the power function.
double checkedPow(double base, double exponent, int16_t& error);

}  // namespace mirel::vm
