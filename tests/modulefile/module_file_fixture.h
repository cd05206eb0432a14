// A folder of its own for each module-file test, and helpers for images.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/image.h"

namespace mirel::test {

using Bytes = std::vector<unsigned char>;

// A folder of its own for each test, removed afterwards.
class ModuleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mirel-modulefile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(folder_.c_str());
  }
  std::string path(const std::string& name) {
    files_.push_back(folder_ + "/" + name);
    return files_.back();
  }
  static Bytes readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void writeFile(const std::string& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static Bytes moduleBytes(const PROGRAMIMAGE* image) {
    const unsigned char* b = image->module->block();
    return Bytes(b, b + image->module->totalSize());
  }
  static Bytes tokenBytes(const PROGRAMIMAGE* image) {
    return image->tokens ? Bytes(image->tokens, image->tokens + image->header.tokensSize) : Bytes{};
  }

  std::string folder_;
  std::vector<std::string> files_;
};

// Gives an image a token stream and a source name, as the compiler does.
inline PROGRAMIMAGE* withTokensAndName(PROGRAMIMAGE* image) {
  static const unsigned char stream[] = {11, 1, 1, 0, 0, 64, 1, 167, 236, 1, 'A', 211};
  std::free(image->tokens);
  image->tokens = static_cast<unsigned char*>(std::malloc(sizeof stream));
  std::memcpy(image->tokens, stream, sizeof stream);
  image->header.tokensSize = sizeof stream;
  std::free(image->sourceName);
  image->sourceName = strdup("PROG.BAS");
  image->header.sourceNameSize = 8;
  return image;
}

}  // namespace mirel::test
