// A small assembler for machine tests: writes six-byte instructions into a
// code section and builds a VMDATA around it (data area, constant pool with
// string constants made borrowed, as the loader does).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "runtime/vm/vm.h"

namespace mirel::test {

class Assembler {
 public:
  explicit Assembler(uint16_t dataSize = 256, uint16_t stackSize = 1024);
  ~Assembler();
  Assembler(const Assembler&) = delete;
  Assembler& operator=(const Assembler&) = delete;

  // Code address of the next instruction.
  uint16_t here() const { return uint16_t(code_.size()); }
  // Emits one instruction; returns its address.
  uint16_t emit(uint8_t opcode, uint8_t mode = AM_NONE, uint16_t a = 0, uint16_t b = 0,
                uint8_t flags = 0);
  // Emits a raw 16-bit word (ON GOTO tables, virtual tables).
  void word(uint16_t w);
  // Pads inline data to the next instruction boundary.
  void align();
  void patchA(uint16_t at, uint16_t a);
  void patchB(uint16_t at, uint16_t b);
  void patchWord(uint16_t at, uint16_t w);

  // Constant pool entries; the result is the operand of mode AM_CONST.
  uint16_t constDouble(double v);
  uint16_t constString(const std::string& s);

  // Builds the far blocks and the VMDATA (once); later calls return it.
  VMDATA& build();
  void setLinks(std::vector<LINKENTRY> links);

  // The module's data area after build().
  unsigned char* data(uint16_t offset, uint32_t bytes = 1);
  double dataDouble(uint16_t offset);
  int16_t dataInt(uint16_t offset);
  int32_t dataLong(uint16_t offset);
  std::string dataString(uint16_t offset);
  void setDouble(uint16_t offset, double v);
  void setInt(uint16_t offset, int16_t v);
  corekit::FarPtr dataFar(uint16_t offset);

  const std::vector<unsigned char>& codeBytes() const { return code_; }

 private:
  std::vector<unsigned char> code_;
  std::vector<unsigned char> pool_;
  std::vector<uint16_t> stringOffsets_;
  std::vector<LINKENTRY> links_;
  uint16_t lastChain_ = 0;
  uint16_t dataSize_, stackSize_;
  VMDATA vmdata_{};
  bool built_ = false;
  corekit::FarPtr codeFar_ = 0, poolFar_ = 0, dataFar_ = 0;
};

// Runs a machine on the program to its end; returns RUN's result.
short runProgram(Assembler& program, VM** keep = nullptr);

}  // namespace mirel::test
