#include "compiler/codegen/code_emitter.h"

#include <cstdio>
#include <cstring>

#include "common/datatype.h"
#include "common/opcodes.h"
#include "compiler/codegen/codegen_report.h"
#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/symbols/symbol.h"

namespace mirel {

CodeEmitter::CodeEmitter(uint16_t granularity, TokenSource* reporter) : reporter_(reporter) {
  code_.Init(granularity, reporter);
  pool_.Init(granularity, reporter);
  pool_.AppendWord(0);  // head of the string-constant chain: empty
}

TokenSource* CodeEmitter::Reporter() const { return DiagnosticSource(reporter_); }

bool CodeEmitter::Emit(uint8_t opcode, uint32_t operand, uint8_t mode) {
  uint8_t modeByte = mode & MODE_MASK;
  if (markPending_) modeByte |= MARK_FLAG;
  if (statementPending_) modeByte |= STMT_FLAG;
  markPending_ = 0;
  statementPending_ = 0;
  return code_.AppendInstruction({uint16_t(operand), uint16_t(operand >> 16), opcode, modeByte});
}

bool CodeEmitter::EmitAccess(uint8_t opcode, const Symbol& symbol, uint16_t displacement,
                             const Symbol* typeSource) {
  // Only the typed quarters carry a type variant; or-ing type bits into an
  // untyped opcode would make it a different operation.
  if (opcode < FIRST_UNTYPED_OPCODE) {
    const Symbol& source = typeSource != nullptr ? *typeSource : symbol;
    int type = source.isPointer ? int(DT_LONG) : int(source.dataType);
    opcode = uint8_t(opcode | (type & TYPE_MASKS[opcode >> 6]));
  }
  return Emit(opcode, symbol.address, displacement, uint8_t(symbol.mode));
}

bool CodeEmitter::EmitNumber(uint8_t opcode, int16_t type, double value) {
  switch (type) {
    case DT_INTEGER:
    case DT_LONG:
      return Emit(opcode, uint32_t(truncToInt32(value)), AM_IMM);
    case DT_DOUBLE: {
      uint16_t offset = pool_.Length();
      if (!pool_.AppendDouble(value)) return false;
      return Emit(opcode, offset, AM_CONST);
    }
    default:
      return false;
  }
}

bool CodeEmitter::EmitString(uint8_t opcode, const char* text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  if (!pool_.PushChainLink()) return false;
  uint16_t place = pool_.Length();
  // The MRSTRING the run time builds over the text, then the text, its NUL
  // and a pad byte that keeps every entry at an even length.
  if (!pool_.Append(nullptr, 6)) return false;
  if (!pool_.Append(text, uint32_t(length) + 1)) return false;
  if ((length + 1) % 2 != 0 && !pool_.AppendByte(0)) return false;
  return Emit(opcode, place, AM_CONST);
}

bool CodeEmitter::EmitWord(uint16_t value) { return code_.AppendWord(value); }

void CodeEmitter::BeginStatement() {
  statementPending_ = 1;
  if (Job().options.lineNumbers == 0) return;
  TokenSource* source = Reporter();
  if (source == nullptr) return;
  ReportStatementPlace(*source);
  uint16_t line = source->LineNumber();
  if (line == lastLine_) return;
  lastLine_ = line;
  Emit(OP_LINE, line, AM_IMM);
}

void CodeEmitter::ReportStatementPlace(const TokenSource& source) {
  const CompileOptions& options = Job().options;
  if (options.statementPlaceProc == nullptr) return;
  const SourcePlace& place = source.Place();
  bool inInclude = place.file != nullptr;
  if (!inInclude && !lastPlaceInInclude_) return;
  if (inInclude && lastPlaceInInclude_ && place.line == lastPlaceLine_ &&
      std::strcmp(place.file, lastPlaceFile_) == 0)
    return;
  lastPlaceInInclude_ = inInclude;
  lastPlaceLine_ = place.line;
  if (inInclude) std::snprintf(lastPlaceFile_, sizeof lastPlaceFile_, "%s", place.file);
  options.statementPlaceProc(options.statementPlaceContext, code_.Length(), place);
}

uint16_t CodeEmitter::OperandPosition(bool second) {
  // Address 0 ends every chain, so no waiting operand may lie there.
  if (code_.Length() == 0) Emit(OP_NOP, 0, AM_NONE);
  return uint16_t(code_.Length() + (second ? 2 : 0));
}

uint16_t CodeEmitter::LinkOperand(uint16_t& head, bool second) {
  uint16_t previous = head;
  head = OperandPosition(second);
  return previous;
}

bool CodeEmitter::EmitLinked(uint8_t opcode, uint16_t& head, uint8_t mode, uint16_t operandB) {
  uint16_t previous = LinkOperand(head, false);
  return Emit(opcode, previous, operandB, mode);
}

bool CodeEmitter::EmitLinkedWord(uint16_t& head) {
  if (code_.Length() == 0) Emit(OP_NOP, 0, AM_NONE);
  uint16_t previous = head;
  head = code_.Length();
  return code_.AppendWord(previous);
}

void CodeEmitter::PatchChain(uint16_t head, int32_t value) {
  if (value == -1) value = code_.Length();
  if (head == 0 || code_.Data() == nullptr) return;
  uint16_t position = head;
  for (;;) {
    uint16_t next = code_.Word(position);
    // Every link points to an earlier word of the code; anything else is a
    // damaged chain, which must not be followed (it could loop or leave the code).
    if (uint32_t(position) + 2 > code_.Length() || (next != 0 && next >= position)) {
      ReportCodegenError(reporter_, ERR_COMPILER_INTERNAL, "BACKCHAIN");
      return;
    }
    code_.SetWord(position, uint16_t(value));
    if (next == 0) return;
    position = next;
  }
}

}  // namespace mirel
