#include "host/inspect/frames.h"

#include <cstring>

#include "common/code_walk.h"
#include "common/decorated_name.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "runtime/vm/vm.h"

namespace mirel::host {

int lineBefore(const unsigned char* code, uint16_t codeSize, uint16_t address) {
  if (!code) return 0;
  // Forwards from the start: going backwards could not tell an inline
  // table's words from instructions.
  int line = 0;
  walkInstructions(code, codeSize, 0, [&](uint32_t at) {
    if (at >= address) return true;
    Instruction in = decodeInstruction(code + at);
    if (in.opcode == OP_LINE) line = in.operandA;
    return false;
  });
  return line;
}

int lineAhead(const VM& vm) {
  if (!vm.image || !vm.codeBase) return 0;
  if (uint32_t(vm.pc) + INSTRUCTION_SIZE <= vm.image->codeSize) {
    Instruction in = decodeInstruction(vm.codeBase + vm.pc);
    if (in.opcode == OP_LINE) return in.operandA;
  }
  // Inside a statement the line is that of the code before it: the
  // machine's current line may still be the callee's after a return.
  int line = lineBefore(vm.codeBase, vm.image->codeSize, vm.pc);
  return line ? line : vm.image->currentLine;
}

std::vector<Frame> walkFrames(const VM& vm, const MODULEVIEW& view, int innermostLine) {
  std::vector<Frame> frames;
  const unsigned char* codeRecord = view.codeRecord();
  int16_t codeSerial = codeRecord ? recordSerial(codeRecord) : 0;
  uint16_t top = vm.image ? vm.image->stackSize : 0;
  uint16_t fp = vm.fp, pb = vm.pb, address = vm.pc;
  int line = innermostLine;
  // Frames lie ever higher on the stack; a record that does not is damage.
  while (vm.stackBase && uint32_t(fp) + sizeof(FrameRecord) <= top && frames.size() < 4096) {
    const unsigned char* procedure =
        view.recordAtOrBelow(codeSerial, address, REC_PROCEDURE, REC_LOCAL_PROCEDURE);
    frames.push_back({procedure, fp, pb, address, line});
    FrameRecord record;
    std::memcpy(&record, vm.stackBase + fp, sizeof record);
    uint16_t callerFp = record.fp;
    uint16_t returnAddress = record.returnPc;
    uint16_t callerPb = record.pb;
    if (returnAddress == 0 || callerFp <= fp) return frames;  // started by the host
    address = returnAddress;
    line = lineBefore(vm.codeBase, vm.image->codeSize, returnAddress);
    fp = callerFp;
    pb = callerPb;
  }
  frames.push_back({nullptr, fp, pb, address, line});
  return frames;
}

std::string storedProcedureName(const MODULEVIEW& view, const unsigned char* procedure) {
  const char* name = procedure ? view.nameOf(recordSerial(procedure)) : nullptr;
  if (!name) return "";
  return std::string(parseDecoratedName(name).base);
}

std::string frameName(const MODULEVIEW& view, const Frame& frame) {
  if (!frame.procedure) return "main program";
  std::string name = storedProcedureName(view, frame.procedure);
  if (name.empty()) return "?";
  // A method is stored as CLASS$NAME; the program writes Class.Name.
  int16_t methodClass = int16_t(recordWord(frame.procedure, REC_PROC_CLASS));
  const char* className = methodClass ? view.nameOf(methodClass) : nullptr;
  size_t length = className ? std::strlen(className) : 0;
  if (length && name.size() > length + 1 && name.compare(0, length, className) == 0 &&
      name[length] == '$')
    name[length] = '.';
  return name;
}

}  // namespace mirel::host
