// An argument block as the machine hands it to a library entry, built in
// far memory by the tests of the entries.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/memory_access.h"
#include "platform/far_memory.h"
#include "runtime/values/mrstring.h"

namespace mirel::test {

// An argument block as the machine hands it to an entry: one far address
// per parameter. The values live in far blocks owned by the block.
class ArgBlock {
 public:
  ArgBlock() = default;
  ArgBlock(const ArgBlock&) = delete;
  ArgBlock& operator=(const ArgBlock&) = delete;
  ~ArgBlock() {
    for (corekit::FarPtr p : blocks_) corekit::farFree(p);
  }

  ArgBlock& integer(int16_t v) { return value(&v, sizeof v); }
  ArgBlock& longValue(int32_t v) { return value(&v, sizeof v); }
  ArgBlock& number(double v) { return value(&v, sizeof v); }
  // A C argument: the far address of zero-terminated characters.
  ArgBlock& text(const std::string& s) { return address(farText(s)); }
  // An F argument: the far address of an MRSTRING borrowing far characters.
  ArgBlock& string(const std::string& s) {
    MRSTRING value{s.empty() ? 0 : farText(s), uint16_t(s.size())};
    return this->value(&value, sizeof value);
  }
  ArgBlock& omitted() { return address(corekit::FAR_NULL); }
  ArgBlock& address(corekit::FarPtr p) {
    unsigned char slot[4];
    store<corekit::FarPtr>(slot, p);
    bytes_.insert(bytes_.end(), slot, slot + 4);
    return *this;
  }

  // A far block the block owns, holding the bytes.
  corekit::FarPtr farBytes(const void* data, uint16_t size) {
    corekit::FarPtr p = corekit::farAllocZero(size);
    std::memcpy(corekit::farResolve(p, size), data, size);
    blocks_.push_back(p);
    return p;
  }
  corekit::FarPtr farText(const std::string& s) {
    return farBytes(s.c_str(), uint16_t(s.size() + 1));
  }

  unsigned char* data() { return bytes_.empty() ? nullptr : bytes_.data(); }

 private:
  ArgBlock& value(const void* data, uint16_t size) { return address(farBytes(data, size)); }

  std::vector<unsigned char> bytes_;
  std::vector<corekit::FarPtr> blocks_;
};

}  // namespace mirel::test
