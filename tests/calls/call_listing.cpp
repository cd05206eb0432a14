#include "tests/calls/call_listing.h"

#include <cstdio>

#include "common/instruction.h"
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
    const OpcodeInfo& info = opcodeInfo(in.opcode);
    std::string line = info.name ? info.name : "?";
    int type = operandType(in.opcode);
    if (info.typed) line += std::string(".") + "ILSDCFRV"[type];
    if (in.opcode == OP_CALL) {
      lines.push_back(line + " " + callee(at, in.operandA) + " " + std::to_string(in.operandB));
      continue;
    }
    uint8_t mode = in.modeByte & MODE_MASK;
    line += std::string(" ") + ADDRESSING_MODE_NAMES[mode];
    char value[80] = "";
    if (mode == AM_IMM) {
      int32_t number = type == DT_LONG
                           ? int32_t(uint32_t(in.operandA) | uint32_t(in.operandB) << 16)
                           : int32_t(int16_t(in.operandA));
      std::snprintf(value, sizeof value, " %d", int(number));
    } else if (mode == AM_CONST) {
      bool text = in.opcode == OP_PUSHSTRPTR || type == DT_STRING || type == DT_FIXSTRING;
      if (text && uint32_t(in.operandA) + 6 < poolSize) {
        std::snprintf(value, sizeof value, " \"%s\"",
                      reinterpret_cast<const char*>(pool + in.operandA + 6));
      } else if (uint32_t(in.operandA) + 8 <= poolSize) {
        std::snprintf(value, sizeof value, " %.15g", load<double>(pool + in.operandA));
      }
    } else if (mode != AM_ACC && mode != AM_ACCPOP && mode != AM_NONE) {
      std::snprintf(value, sizeof value, " %d", int(int16_t(in.operandA)));
    }
    lines.push_back(line + value);
  }
  return lines;
}

Lines CompileAndList(const std::string& source, std::vector<int16_t>* codes) {
  CompileHarness harness;
  harness.options().lineNumbers = 0;
  harness.options().warningLevel = 0;
  PROGRAMIMAGE* image = harness.compile(source);
  if (codes != nullptr) *codes = harness.codes();
  if (image == nullptr) return {};
  MODULEVIEW& view = *image->module;
  Lines lines = ListCode(view.code(), view.codeSize(), view.constants(), view.constantsSize(),
                         [&](uint16_t, uint16_t a) -> std::string {
                           if ((a & 1) == 0) return "@" + std::to_string(a);
                           const unsigned char* record = view.externalAt(uint16_t(a >> 1));
                           const char* name =
                               record != nullptr ? view.nameOf(load<int16_t>(record)) : nullptr;
                           return name != nullptr ? name : "?";
                         });
  if (!lines.empty() && lines.back().rfind("END", 0) == 0) lines.pop_back();
  return lines;
}

}  // namespace mirel::test
