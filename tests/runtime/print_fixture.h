// A machine with its printer, argument blocks in far memory, and a console
// sink that records message boxes, for the print entries' tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/memory_access.h"
#include "platform/console_sink.h"
#include "platform/far_memory.h"
#include "runtime/library/print_entries.h"
#include "runtime/library/vmprint.h"
#include "runtime/vm/vm.h"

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

// Records every message box and answers with a chosen button.
class BoxRecorder : public panekit::ConsoleSink {
 public:
  struct Box {
    panekit::BoxKind kind;
    panekit::ButtonSet buttons;
    std::string text;
    std::string caption;
  };
  std::vector<Box> boxes;
  int button = 1;

  int showMessageBox(const panekit::MessageBoxRequest& request) override {
    boxes.push_back(
        {request.kind, request.buttons, std::string(request.text), std::string(request.caption)});
    return button;
  }
  bool readInputLine(const panekit::InputRequest&, corekit::CoreString&) override { return false; }
};

class PrintFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = THISVM;
    THISVM = &vm;
    if (!vm.printer) vm.printer = VMPRINT::CREATE(&vm);
    ERRCODE = 0;
    panekit::setConsoleSink(&sink);
  }
  void TearDown() override {
    VMPRINT::RELEASEALL(vm);
    panekit::setConsoleSink(nullptr);
    THISVM = saved_;
    ERRCODE = 0;
  }

  // Calls an entry with the arguments; returns its result area.
  std::vector<unsigned char> call(BuiltinEntry entry, ArgBlock& args) {
    std::vector<unsigned char> result(32, 0);
    entry(args.data(), result.data());
    return result;
  }
  std::vector<unsigned char> call(BuiltinEntry entry) {
    ArgBlock none;
    return call(entry, none);
  }
  // The text of a C result.
  static std::string resultText(const std::vector<unsigned char>& result) {
    const char* text = load<const char*>(result.data());
    return text ? text : "";
  }

  VMPRINT& printer() { return *vm.printer; }
  // The screen text gathered so far, taken away.
  std::string takeDisplay() {
    std::string text(printer().display.view());
    printer().display.clear();
    return text;
  }

  BoxRecorder sink;
  VM vm{nullptr, nullptr};

 private:
  VM* saved_ = nullptr;
};

}  // namespace mirel::test
