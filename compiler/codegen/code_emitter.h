// CodeEmitter: the one place where compiled code and constants are written.
// It owns the code section (six-byte instructions) and the constant pool,
// stamps the statement-start and mark flags, emits LINE instructions, and
// patches chains of forward references threaded through the operand words
// of instructions that wait for a code address.
//
// A reference chain: the owner keeps the head (the position of the newest
// waiting operand word, 0 when none); each waiting word holds the position
// of the previous one; 0 ends the chain. No waiting word ever lies at code
// address 0: LinkOperand emits a NOP first when the code is still empty, so
// a forward jump compiled as the very first instruction is patched like any
// other.
#pragma once
#include <cstdint>

#include "common/image.h"
#include "common/instruction.h"
#include "compiler/codegen/grow_buffer.h"
#include "platform/heap_memory.h"

namespace mirel {

class Symbol;
class TokenSource;

class CodeEmitter : public corekit::HeapObject {
 public:
  // Both buffers with the given granularity (the job passes 2048); the pool
  // starts with the empty string chain. Diagnostics go to `reporter`, or to
  // the job's TokenSource when it is null.
  explicit CodeEmitter(uint16_t granularity, TokenSource* reporter = nullptr);
  CodeEmitter(const CodeEmitter&) = delete;
  CodeEmitter& operator=(const CodeEmitter&) = delete;

  // Appends one instruction: operand's low word is operandA, its high word
  // operandB; the pending mark and statement flags are or-ed into the mode
  // byte and cleared. False when the code buffer cannot grow.
  bool Emit(uint8_t opcode, uint32_t operand, uint8_t mode);
  bool Emit(uint8_t opcode, uint16_t operandA, uint16_t operandB, uint8_t mode) {
    return Emit(opcode, uint32_t(operandA) | (uint32_t(operandB) << 16), mode);
  }
  // An access to a symbol's storage: operandA its address, operandB the
  // displacement, its addressing mode. A typed opcode (below FIRST_UNTYPED_OPCODE) gets the
  // type bits of typeSource (the symbol when null): DT_LONG for a pointer,
  // else its data type.
  bool EmitAccess(uint8_t opcode, const Symbol& symbol, uint16_t displacement = 0,
                  const Symbol* typeSource = nullptr);
  // Types 0 and 1: immediate (truncated toward zero), mode 29. Type 3: the
  // double goes to the pool, mode 30. Other types emit nothing (false).
  bool EmitNumber(uint8_t opcode, int16_t type, double value);
  // Appends a string constant to the pool and emits opcode addressing its
  // six-byte MRSTRING place, mode 30.
  bool EmitString(uint8_t opcode, const char* text);
  // A raw word in the code (inline tables after an instruction).
  bool EmitWord(uint16_t value);

  // Starts a statement: the next instruction gets STMT_FLAG; with line
  // numbers on, a changed source line first emits LINE (which then carries
  // the flag).
  void BeginStatement();
  // The next statement gets its LINE instruction even on the line of the
  // last one: a procedure's code must not run on its caller's line.
  void ForgetLine() { lastLine_ = 0; }
  // The next instruction gets MARK_FLAG.
  void MarkNext() { markPending_ = 1; }
  void AddImageFlags(uint16_t bits) { imageFlags_ |= bits; }
  uint16_t ImageFlags() const { return imageFlags_; }

  uint16_t CodeLength() const { return code_.Length(); }
  // Code address of the next instruction's operandA (second: operandB): the
  // new chain head when that instruction is to wait. Never 0: when the code
  // is still empty a NOP is emitted first (it takes the pending flags).
  uint16_t OperandPosition(bool second = false);

  // Forward references. LinkOperand threads the next instruction's operand
  // word into the chain `head`: it returns the value to emit in that word and
  // makes the word's position (OperandPosition) the new head.
  uint16_t LinkOperand(uint16_t& head, bool second = false);
  // Emits opcode with its operandA linked into `head` (mode 27 by default).
  bool EmitLinked(uint8_t opcode, uint16_t& head, uint8_t mode = AM_IMMCODE, uint16_t operandB = 0);
  // An inline code word linked into `head` (vtable entries).
  bool EmitLinkedWord(uint16_t& head);
  // Stores value (-1: the current code length) into every word of the chain
  // that starts at head. A chain that does not run strictly backward through
  // the code, or leaves it, reports ERR_COMPILER_INTERNAL "BACKCHAIN" and is left there.
  void PatchChain(uint16_t head, int32_t value = -1);

  // Single operand words of instructions already emitted (the frame size of
  // LOCALS, the targets of VTABLE). Positions outside the code are ignored.
  uint16_t CodeWord(uint16_t position) const { return code_.Word(position); }
  void PatchWord(uint16_t position, uint16_t value) { code_.SetWord(position, value); }

  GrowBuffer& Code() { return code_; }
  const GrowBuffer& Code() const { return code_; }
  GrowBuffer& Pool() { return pool_; }
  const GrowBuffer& Pool() const { return pool_; }
  TokenSource* Reporter() const;

 private:
  // Tells the host where the statement now starting lies when it is in an
  // INCLUDE file (or the first back in the main source).
  void ReportStatementPlace(const TokenSource& source);
  GrowBuffer code_;
  GrowBuffer pool_;
  TokenSource* reporter_;
  uint16_t imageFlags_ = MODULE_FLAGS_BASE;
  uint16_t lastLine_ = 0;
  // The place last given to the host's statement-place callback.
  bool lastPlaceInInclude_ = false;
  uint16_t lastPlaceLine_ = 0;
  char lastPlaceFile_[260] = {};
  uint8_t markPending_ = 0;
  uint8_t statementPending_ = 0;
};

}  // namespace mirel
