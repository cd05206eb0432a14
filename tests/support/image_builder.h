// Writes module blocks and PROGRAMIMAGEs by hand, the way the compiler's
// image builder lays them out: header, code, constant pool with string
// constants, descriptor records (the 'M' record first, the end record last)
// and the names section. For loader and machine tests that need an image
// without the compiler.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/instruction.h"
#include "common/module_view.h"
#include "common/opcodes.h"

namespace mirel::test {

class ImageBuilder {
 public:
  explicit ImageBuilder(std::string sourceName = "test.bas");

  void setStackSize(uint16_t size) { stackSize_ = size; }
  void setFlags(uint16_t flags) { flags_ = flags; }
  void setVersion(uint16_t version) { version_ = version; }
  void setDataSize(uint16_t size) { dataSize_ = size; }

  // Code: one instruction (returns its address), or a whole section.
  uint16_t emit(uint8_t opcode, uint8_t mode = AM_NONE, uint16_t a = 0, uint16_t b = 0);
  void setCode(std::vector<unsigned char> code) { code_ = std::move(code); }

  // Pool entries; the result is the operand of mode AM_CONST.
  uint16_t addDouble(double value);
  uint16_t addString(const std::string& text);

  // Records; each returns the serial it gave the symbol, whose name goes to
  // the names section.
  int16_t dataArea(uint16_t size);  // 'd' named DATA@; also sets dataSize
  int16_t codeArea();               // 'c' named CODE@
  int16_t variable(int16_t owner, const std::string& name, uint8_t type, uint16_t size,
                   uint16_t offset, int16_t typeSerial = 0);
  int16_t array(int16_t owner, const std::string& name, uint8_t type, uint16_t offset,
                uint16_t dimensions);
  int16_t zone(const std::string& name, uint16_t size, uint16_t number);
  void cleanup(int16_t areaSerial, uint16_t mode, const std::vector<CleanupEntry>& entries);
  int16_t procedure(int16_t owner, const std::string& decoratedName, uint16_t address,
                    uint16_t argBytes = 0, uint8_t resultType = DT_VOID);
  int16_t external(int16_t owner, const std::string& decoratedName, uint16_t linkIndex,
                   uint16_t argBytes = 0, uint8_t resultType = DT_VOID, int16_t library = 0,
                   uint16_t declNumber = 0);
  int16_t library(const std::string& name);
  // A record exactly as given (for damaged blocks).
  void rawRecord(std::vector<unsigned char> bytes) { records_.push_back(std::move(bytes)); }
  void name(int16_t serial, const std::string& text);
  int16_t newSerial() { return nextSerial_++; }

  std::vector<unsigned char> block() const;
  // A PROGRAMIMAGE owning a copy of block(), as COMPILER returns it.
  PROGRAMIMAGE* image() const;
  // A PROGRAMIMAGE around any bytes; the module block is allocated with
  // exactly their size, so a read past it is caught by AddressSanitizer.
  static PROGRAMIMAGE* imageOf(const std::vector<unsigned char>& block,
                               const std::string& sourceName = "test.bas");

 private:
  std::string sourceName_;
  uint16_t stackSize_ = DEFAULT_STACK_SIZE;
  uint16_t flags_ = MODULE_FLAGS_BASE;
  uint16_t version_ = BLOCK_VERSION;
  uint16_t dataSize_ = 0;
  std::vector<unsigned char> code_;
  std::vector<unsigned char> pool_{0, 0};
  std::vector<std::vector<unsigned char>> records_;
  std::vector<std::pair<int16_t, std::string>> names_;
  int16_t nextSerial_ = 1;
};

struct ImageDeleter {
  void operator()(PROGRAMIMAGE* image) const { destroyProgramImage(image); }
};
using ImagePtr = std::unique_ptr<PROGRAMIMAGE, ImageDeleter>;

}  // namespace mirel::test
