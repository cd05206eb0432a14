/*
 * Builds the hand-written sample module, looks its variables up by name and checks the record
 * details that come back. A second step loads the same module into a program and turns a found
 * variable into an address: its mode picks the zone base and its offset is added. Lookups work on
 * the image as well as on the view of a loaded module.
 */
#include "host/inspect/module_variables.h"

#include <gtest/gtest.h>

#include "host/loader/loader.h"
#include "tests/host/sample_module.h"

namespace mirel::test {
namespace {

// A% and S$ share the data area with ARR and P and give mode 0, while Q# lies in BLOCK1 and gives
// mode 1.
TEST(ModuleVariables, FoundByNameInDataAndZones) {
  SampleModule sample;
  ImagePtr image(sample.builder.image());
  struct Case {
    const char* name;
    char kind;
    uint8_t mode, type;
    uint16_t offset, size, dimensions;
  };
  const Case cases[] = {
      {"A%", 'V', 0, DT_INTEGER, 0, 2, 0},
      {"s$", 'V', 0, DT_STRING, 2, 6, 0},  // names compare without case
      {"ARR", 'A', 0, DT_DOUBLE, 8, 4, 1},
      {"P", 'V', 0, RECORD_POINTER_TYPE, 12, 4, 0},
      {"Q#", 'V', 1, DT_DOUBLE, 2, 8, 0},
  };
  for (const Case& c : cases) {
    ModuleVariable v{};
    ASSERT_TRUE(findModuleVariable(*image->module, c.name, v)) << c.name;
    EXPECT_EQ(v.kind, c.kind) << c.name;
    EXPECT_EQ(v.mode, c.mode) << c.name;
    EXPECT_EQ(v.dataType, c.type) << c.name;
    EXPECT_EQ(v.offset, c.offset) << c.name;
    EXPECT_EQ(v.size, c.size) << c.name;
    EXPECT_EQ(v.dimensions, c.dimensions) << c.name;
  }
  ModuleVariable v{};
  // A procedure's local, a procedure and an unknown name are not module variables.
  for (const char* name : {"LOC%", "FOO#BVI", "NOPE", "DATA@"})
    EXPECT_FALSE(findModuleVariable(*image->module, name, v)) << name;
}

TEST(ModuleVariables, AddressInTheLoadedModule) {
  SampleModule sample;
  ImagePtr image(sample.builder.image());
  // The test loads the module but runs none of its code, so the resolver's own address will do as
  // a link target.
  struct : LinkResolver {
    bool resolveBuiltin(const LinkRequest&, LINKENTRY& e, LoadError&) override {
      e.target = this;
      return true;
    }
  } resolver;
  PROGRAMIMAGE* list[] = {image.get()};
  LoadError error;
  LoadedProgram* program = loadProgram(list, 1, &resolver, nullptr, error);
  ASSERT_NE(program, nullptr) << error.code;
  const VMDATA& data = *loadedModuleData(program, 0);
  ModuleVariable v{};
  ASSERT_TRUE(findModuleVariable(*loadedModuleView(program, 0), "Q#", v));
  // Q# and S$ both have offset 2, so a wrong choice of zone base would show here.
  EXPECT_EQ(moduleVariableAddress(data, v), corekit::farAdd(data.zoneBase[1], 2));
  ASSERT_TRUE(findModuleVariable(*loadedModuleView(program, 0), "S$", v));
  EXPECT_EQ(moduleVariableAddress(data, v), corekit::farAdd(data.zoneBase[0], 2));
  unloadProgram(program);
}

}  // namespace
}  // namespace mirel::test
