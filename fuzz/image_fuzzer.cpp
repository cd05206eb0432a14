// A module block given to the loader and the machine directly: the input
// replaces the module block of a compiled program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/module_view.h"
#include "fuzz/fuzz_engine.h"

namespace {

const char* const SEED = R"(S$ = "abc"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  fuzz::prepareProcess();
  if (size == 0 || size > 0x40000) return 0;
  static PROGRAMIMAGE* seed = fuzz::compileText(SEED);
  if (seed == nullptr) return 0;
  auto* block = static_cast<unsigned char*>(std::malloc(size));
  std::memcpy(block, data, size);
  PROGRAMIMAGE damaged = *seed;
  damaged.procNames = nullptr;
  damaged.sectionB = nullptr;
  damaged.tokens = nullptr;
  damaged.sourceName = nullptr;
  damaged.text = nullptr;
  damaged.module = new MODULEVIEW(block, uint32_t(size));
  // Damaged code stores anywhere, as a forged pointer does: what it
  // orphans is released after the run, not a finding.
  fuzz::loadAndRun(&damaged, 0, true);
  delete damaged.module;
  return 0;
}
