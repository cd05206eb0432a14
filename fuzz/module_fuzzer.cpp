// A module file: the input is read as a .mrm file (header, lazy blocks,
// scrambled token stream, module block) and, when it is accepted, listed
// by the disassembler (as `mirel disasm` does), then loaded and run bounded.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/module_view.h"
#include "compiler/modulefile/module_file.h"
#include "fuzz/fuzz_engine.h"
#include "host/mirel/disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  fuzz::prepareProcess();
  // The reader takes a path; the input goes into the working folder, which
  // is the fuzz run's own.
  const char* path = "fuzz_input.mrm";
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 0;
  bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (!written) return 0;
  int16_t error = 0;
  if (PROGRAMIMAGE* image = LoadModuleFile(path, error)) {
    static FILE* nowhere = std::fopen("/dev/null", "w");
    if (nowhere) host::disassemble(*image, nowhere);
    fuzz::loadAndRun(image, 0, true);  // a damaged module's code stores anywhere
    destroyProgramImage(image);
  }
  std::remove(path);
  return 0;
}
