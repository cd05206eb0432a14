// Calling library entries the way the machine does: a zeroed 32-byte
// result area, the error code cleared before, and readers for the result
// forms (D, C, F). A string result (F) is taken over and released.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/image.h"
#include "common/memory_access.h"
#include "runtime/values/mrstring.h"
#include "runtime/vm/vm.h"
#include "tests/runtime/arg_block.h"

namespace mirel::test {

class LibraryTest : public ::testing::Test {
 protected:
  using Result = std::array<unsigned char, 32>;

  void SetUp() override { ERRCODE = 0; }
  void TearDown() override { ERRCODE = 0; }

  Result call(BuiltinEntry entry, ArgBlock& args) {
    Result result{};
    ERRCODE = 0;
    entry(args.data(), result.data());
    return result;
  }
  Result call(BuiltinEntry entry) {
    ArgBlock none;
    return call(entry, none);
  }

  double number(BuiltinEntry entry, ArgBlock& args) {
    return load<double>(call(entry, args).data());
  }
  // A C result: native text.
  std::string text(BuiltinEntry entry, ArgBlock& args) {
    const char* p = load<const char*>(call(entry, args).data());
    return p ? p : "";
  }
  std::string text(BuiltinEntry entry) {
    ArgBlock none;
    return text(entry, none);
  }
  // An F result: every byte of the string, which is then released.
  std::string string(BuiltinEntry entry, ArgBlock& args) {
    Result result = call(entry, args);
    MRSTRING value;
    std::memcpy(&value, result.data(), sizeof value);
    std::string bytes(value.chars(), size_t(value.length()));
    value.DELETE();
    return bytes;
  }
};

}  // namespace mirel::test
