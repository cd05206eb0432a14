// A machine with its printer and a console sink that records message boxes,
// for the print entries' tests.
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
#include "tests/runtime/arg_block.h"

namespace mirel::test {

// Records every message box and answers with a chosen button.
class BoxRecorder : public panekit::ConsoleSink {
 public:
  struct Box {
    panekit::BoxKind kind;
    panekit::ButtonSet buttons;
    std::string text;
    std::string caption;
    panekit::ScreenTextId screenText;
  };
  std::vector<Box> boxes;
  // The gathering of each report of grown screen text, in order.
  std::vector<panekit::ScreenTextId> grown;
  int button = 1;

  int showMessageBox(const panekit::MessageBoxRequest& request) override {
    boxes.push_back({request.kind, request.buttons, std::string(request.text),
                     std::string(request.caption), request.screenText});
    return button;
  }
  size_t screenTextGrown(panekit::ScreenTextId id, std::string_view) override {
    grown.push_back(id);
    return 0;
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
