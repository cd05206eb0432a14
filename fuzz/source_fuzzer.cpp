// Source text through compile, load and a bounded run, with timer events at
// statements the input picks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/module_view.h"
#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  fuzz::prepareProcess();
  std::string source(reinterpret_cast<const char*>(data), size);
  if (PROGRAMIMAGE* image = fuzz::compileText(source)) {
    fuzz::loadAndRun(image, fuzz::timerSeedOf(data, size));
    destroyProgramImage(image);
  }
  return 0;
}
