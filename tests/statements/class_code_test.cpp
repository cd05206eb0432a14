// The code classes leave in the image: virtual tables (slot numbering,
// overriding, padding, sharing the base's table) and how methods are called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/instruction.h"
#include "common/memory_access.h"
#include "common/module_view.h"
#include "common/opcodes.h"
#include "compiler/driver/compile_job.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

struct Code {
  std::vector<uint8_t> bytes;

  uint16_t word(uint16_t at) const { return load<uint16_t>(bytes.data() + at); }
  uint8_t opcodeAt(uint16_t at) const { return bytes[at + 4]; }
  // Addresses of the instructions with this opcode, walking the code and
  // stepping over the words of every virtual table.
  std::vector<uint16_t> find(uint8_t opcode) const {
    std::vector<uint16_t> found;
    for (uint16_t at = 0; size_t(at) + INSTRUCTION_SIZE <= bytes.size();) {
      if (opcodeAt(at) == opcode) found.push_back(at);
      at = opcodeAt(at) == OP_VTABLE ? word(at) : uint16_t(at + INSTRUCTION_SIZE);
    }
    return found;
  }
};

Code compileToCode(const std::string& source, bool virtualDefault = true) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  harness.options().lineNumbers = 0;
  harness.options().virtualDefault = virtualDefault;
  PROGRAMIMAGE* image = harness.compile(source);
  EXPECT_NE(image, nullptr);
  Code code;
  if (image == nullptr) return code;
  const unsigned char* start = image->module->code();
  code.bytes.assign(start, start + image->module->codeSize());
  return code;
}

const char* const kRoot =
    "CLASS A\nPUBLIC\nVIRTUAL SUB F\nVIRTUAL SUB G\nEND CLASS\n"
    "SUB A.F\nEND SUB\nSUB A.G\nEND SUB\n";

// F and G take slots 2 and 3; constructor and destructor are missing (0);
// four words are padded to 12 bytes.
TEST(ClassCode, RootTableHoldsItsSlotsPadded) {
  Code code = compileToCode(std::string(kRoot) + "DIM O AS A\n");
  std::vector<uint16_t> tables = code.find(OP_VTABLE);
  ASSERT_EQ(tables.size(), 1u);
  uint16_t t = tables[0];
  EXPECT_EQ(code.word(t + 2), 4);
  EXPECT_EQ(code.word(t), t + INSTRUCTION_SIZE + 12);
  EXPECT_EQ(code.word(t + 6), 0);
  EXPECT_EQ(code.word(t + 8), 0);
  uint16_t f = code.word(t + 10), g = code.word(t + 12);
  EXPECT_NE(f, g);
  EXPECT_EQ(code.opcodeAt(f), OP_LOCALS);
  EXPECT_EQ(code.opcodeAt(g), OP_LOCALS);
  EXPECT_EQ(code.word(t + 14), 0);
  EXPECT_EQ(code.word(t + 16), 0);
}

// B overrides slot 2 and adds slot 4; slot 3 stays A's method.
TEST(ClassCode, DerivedTableOverridesAndExtends) {
  Code code = compileToCode(std::string(kRoot) +
                            "CLASS B PUBLIC A\nPUBLIC\nSUB F\nVIRTUAL SUB H\nEND CLASS\n"
                            "SUB B.F\nEND SUB\nSUB B.H\nEND SUB\n"
                            "DIM X AS A\nDIM Y AS B\n");
  std::vector<uint16_t> tables = code.find(OP_VTABLE);
  ASSERT_EQ(tables.size(), 2u);
  uint16_t a = tables[0], b = tables[1];
  EXPECT_EQ(code.word(b + 2), 5);
  EXPECT_NE(code.word(b + 10), code.word(a + 10));
  EXPECT_EQ(code.word(b + 12), code.word(a + 12));
  EXPECT_EQ(code.opcodeAt(code.word(b + 14)), OP_LOCALS);
}

// A class without methods of its own in slots stores its base's table,
// loaded by address once the table exists.
TEST(ClassCode, InheritedMethodsShareTheBaseTable) {
  Code code = compileToCode(std::string(kRoot) +
                            "CLASS C PUBLIC A\nPUBLIC\nN AS INTEGER\nEND CLASS\n"
                            "DIM X AS A\nDIM Y AS C\n");
  std::vector<uint16_t> tables = code.find(OP_VTABLE);
  ASSERT_EQ(tables.size(), 1u);
  std::vector<uint16_t> loads = code.find(OP_LDIMM);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(code.word(loads[0]), tables[0]);
}

// A class whose only method is its constructor still gets a table.
TEST(ClassCode, ConstructorOnlyClassGetsATable) {
  Code code = compileToCode(
      "CLASS K\nPUBLIC\nSUB CONSTRUCTOR\nEND CLASS\nSUB K.CONSTRUCTOR\nEND SUB\nDIM O AS K\n");
  std::vector<uint16_t> tables = code.find(OP_VTABLE);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(code.opcodeAt(code.word(tables[0] + 6)), OP_LOCALS);
  EXPECT_EQ(code.find(OP_CONSTRUCT).size(), 1u);
}

// Methods of a root class are virtual by default; without that default
// only VIRTUAL ones are.
TEST(ClassCode, VirtualDefaultDecidesHowMethodsAreCalled) {
  const std::string source =
      "CLASS A\nPUBLIC\nSUB F\nVIRTUAL SUB G\nEND CLASS\nSUB A.F\nEND SUB\nSUB A.G\nEND SUB\n"
      "DIM O AS A\nO.F\nO.G\n";
  Code virtualCode = compileToCode(source, true);
  EXPECT_EQ(virtualCode.find(OP_CALLVIRT).size(), 2u);
  Code plainCode = compileToCode(source, false);
  EXPECT_EQ(plainCode.find(OP_CALLVIRT).size(), 1u);
}

// A constructor reaches its base's constructor by a direct call, never
// through the object's own table (which would enter itself again).
TEST(ClassCode, BaseConstructorIsCalledDirectly) {
  Code code = compileToCode(
      "CLASS A\nPUBLIC\nSUB CONSTRUCTOR\nSUB DESTRUCTOR\nEND CLASS\n"
      "SUB A.CONSTRUCTOR\nEND SUB\nSUB A.DESTRUCTOR\nEND SUB\n"
      "CLASS B PUBLIC A\nPUBLIC\nSUB CONSTRUCTOR\nSUB DESTRUCTOR\nEND CLASS\n"
      "SUB B.CONSTRUCTOR\nCALL BASE.CONSTRUCTOR\nEND SUB\nSUB B.DESTRUCTOR\nEND SUB\n");
  EXPECT_TRUE(code.find(OP_CALLVIRT).empty());
  // B's constructor and destructor each call A's.
  EXPECT_EQ(code.find(OP_CALL).size(), 2u);
}

}  // namespace
}  // namespace mirel::test
