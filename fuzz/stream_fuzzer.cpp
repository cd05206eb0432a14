// Token stream replay: the input replaces the recorded token stream of a
// compiled program, which is then compiled again from that stream and, when
// that succeeds, loaded and run bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/module_view.h"
#include "fuzz/fuzz_engine.h"

namespace {

// A program using many statements, whose image carries the stream header.
const char* const SEED = R"(X% = 1: S$ = "a"
FOR I = 1 TO 3: S$ = S$ + CHR$(64 + I): NEXT
IF X% THEN PRINT S$ ELSE PRINT "no"
SELECT CASE X%
  CASE 1 TO 2: PRINT USING "##.#"; 1.25
  CASE ELSE: PRINT
END SELECT
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  fuzz::prepareProcess();
  if (size > 0xFFFF) return 0;  // a stream's size is 16 bits in the image
  PROGRAMIMAGE* image = fuzz::compileText(SEED);
  if (image == nullptr) return 0;
  std::free(image->tokens);
  image->tokens = static_cast<unsigned char*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(image->tokens, data, size);
  image->header.tokensSize = uint16_t(size);
  PROGRAMIMAGE* again = fuzz::recompile(image);
  if (again) fuzz::loadAndRun(again);
  if (again && again != image) destroyProgramImage(again);
  destroyProgramImage(image);
  return 0;
}
