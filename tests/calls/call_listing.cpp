/*
 * Turns compiled code into text lines that tests compare with expected listings. ListCode formats
 * a stretch of instructions and asks its caller to name call targets; CompileAndList compiles a
 * whole source and names them from the module's records.
 */
#include "tests/calls/call_listing.h"

#include "common/instruction.h"
#include "common/instruction_format.h"
#include "common/memory_access.h"
#include "common/module_view.h"
#include "common/opcodes.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {

Lines ListCode(const unsigned char* code, uint16_t codeSize, const unsigned char* pool,
               uint16_t poolSize,
               const std::function<std::string(uint16_t at, uint16_t a)>& callee) {
  Lines lines;
  for (uint16_t at = 0; at + INSTRUCTION_SIZE <= codeSize; at += INSTRUCTION_SIZE) {
    Instruction in = decodeInstruction(code + at);
    if (in.opcode == OP_CALL) {
      lines.push_back(opcodeName(in.opcode) + " " + callee(at, in.operandA) + " " +
                      std::to_string(in.operandB));
    } else {
      lines.push_back(formatInstruction(in, pool, poolSize));
    }
  }
  return lines;
}

Lines CompileAndList(const std::string& source, std::vector<int16_t>* codes) {
  CompileHarness harness;
  harness.options().lineNumbers = 0;
  harness.options().warningLevel = 0;
  PROGRAMIMAGE* image = harness.compile(source);
  // Copied before the null check, so that a failed compilation still delivers its codes.
  if (codes != nullptr) *codes = harness.codes();
  if (image == nullptr) return {};
  MODULEVIEW& view = *image->module;
  Lines lines = ListCode(view.code(), view.codeSize(), view.constants(), view.constantsSize(),
                         [&](uint16_t, uint16_t a) -> std::string {
                           // The low bit of the operand chooses the form: an even 12 is printed as
                           // @12, an odd 7 selects external record 7 >> 1 = 3, whose name is
                           // looked up.
                           if ((a & 1) == 0) return "@" + std::to_string(a);
                           const unsigned char* record = view.externalAt(uint16_t(a >> 1));
                           const char* name =
                               record != nullptr ? view.nameOf(load<int16_t>(record)) : nullptr;
                           return name != nullptr ? name : "?";
                         });
  // Drops one closing END, so expected listings leave it out.
  if (!lines.empty() && lines.back().rfind("END", 0) == 0) lines.pop_back();
  return lines;
}

}  // namespace mirel::test
