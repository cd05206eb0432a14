// Makes the seed corpora of the stream, image and module targets from BASIC
// sources: for every source given, its recorded token stream goes into
// STREAMDIR, its module block into IMAGEDIR and its module file into
// MODULEDIR, each under the source's file name.
//   mirel_fuzz_seeds STREAMDIR IMAGEDIR MODULEDIR SOURCE.bas...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/module_view.h"
#include "compiler/modulefile/module_file.h"
#include "fuzz/fuzz_engine.h"

namespace {

void write(const std::filesystem::path& file, const void* bytes, size_t size) {
  std::ofstream out(file, std::ios::binary);
  out.write(static_cast<const char*>(bytes), std::streamsize(size));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mirel;
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s STREAMDIR IMAGEDIR MODULEDIR SOURCE.bas...\n", argv[0]);
    return 64;
  }
  fuzz::prepareProcess();
  int made = 0;
  for (int i = 4; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PROGRAMIMAGE* image = fuzz::compileText(source);
    if (image == nullptr) continue;
    std::string name = std::filesystem::path(argv[i]).filename().string();
    write(std::filesystem::path(argv[1]) / name, image->tokens, image->header.tokensSize);
    write(std::filesystem::path(argv[2]) / name, image->module->block(),
          image->module->totalSize());
    destroyProgramImage(image);
    ++made;
  }
  std::printf("seeds from %d of %d sources\n", made, argc - 4);
  return 0;
}
