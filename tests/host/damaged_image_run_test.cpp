// A compiled program whose module block is damaged at random must be refused
// or run without touching memory outside its blocks (the sanitizer build
// watches that); nothing may crash or hang. (A damaged program may lose its
// own strings, e.g. through a damaged cleanup list; that is its memory.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "common/module_view.h"
#include "host/loader/builtin_resolver.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

using namespace mirel;
using namespace mirel::test;

namespace {

const char* const PROGRAM = R"(S$ = "abc"
FOR I = 1 TO 5
  SELECT CASE I
    CASE 1 TO 2: S$ = S$ + "x"
    CASE ELSE: T = T + I * 2
  END SELECT
NEXT I
ON 2 GOSUB A, B
PRINT S$; T
END
A: RETURN
B: T = T / 0: RETURN
)";

// The image with its module block replaced by `block` (taken over).
PROGRAMIMAGE withBlock(const PROGRAMIMAGE& image, unsigned char* block, uint32_t size) {
  PROGRAMIMAGE copy = image;
  copy.procNames = nullptr;
  copy.sectionB = nullptr;
  copy.tokens = nullptr;
  copy.sourceName = nullptr;
  copy.text = nullptr;
  copy.module = new MODULEVIEW(block, size);
  return copy;
}

}  // namespace

TEST(DamagedImage, RandomDamageIsRefusedOrRunsInsideItsBlocks) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  PROGRAMIMAGE* image = harness.compile(PROGRAM);
  ASSERT_NE(image, nullptr);
  const MODULEVIEW& view = *image->module;
  uint32_t size = view.totalSize();
  std::mt19937 random(20261220);
  int loaded = 0;
  for (int round = 0; round < 2000; ++round) {
    auto* block = static_cast<unsigned char*>(std::malloc(size));
    std::memcpy(block, view.block(), size);
    int flips = 1 + int(random() % 4);
    // Even rounds damage the code and constants only, so most of them load
    // and run; odd rounds damage anything.
    uint32_t from = round % 2 ? 0 : view.codeOffset();
    uint32_t span = round % 2 ? size : uint32_t(view.descOffset() - view.codeOffset());
    for (int f = 0; f < flips; ++f) block[from + random() % span] = uint8_t(random());
    PROGRAMIMAGE damaged = withBlock(*image, block, size);
    PROGRAMIMAGE* images[1] = {&damaged};
    BuiltinResolver resolver;
    LoadError error{};
    LoadedProgram* program = loadProgram(images, 1, &resolver, nullptr, error);
    if (program) {
      ++loaded;
      VM* vm = new VM(nullptr, loadedModuleData(program, 0));
      for (int step = 0; step < 20000 && vm->ISRUNNING(); ++step)
        if (vm->STEP() >= mirel::FIRST_FATAL_ERROR) break;
      delete vm;
      unloadProgram(program);
    } else {
      EXPECT_GE(error.code, 900) << round;
      EXPECT_LE(error.code, 991) << round;
    }
    delete damaged.module;
  }
  EXPECT_GT(loaded, 100) << "damage in code or constants still loads";
}
