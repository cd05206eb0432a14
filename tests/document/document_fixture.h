// Runs host commands by name on a document host with a fixed clock, and
// shows the document, for the document host's tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "compiler/vocabulary/host_command_table.h"
#include "host/document/host.h"
#include "host/document/show_document.h"

namespace mirel::document::testing {

// An argument as a test writes it: a number, a string, or none (omitted).
struct Arg {
  Arg(int n) : value(CommandArg::of(double(n))) {}
  Arg(double n) : value(CommandArg::of(n)) {}
  Arg(const char* s) : value(CommandArg::of(std::string(s))) {}
  Arg(std::string s) : value(CommandArg::of(std::move(s))) {}
  Arg(std::nullptr_t) {}
  CommandArg value;
};

inline HostSettings fixedSettings(int lineWidth = 72, int pageLines = 50) {
  HostSettings s;
  s.layout.lineWidth = lineWidth;
  s.layout.pageLines = pageLines;
  s.clock = [] { return std::time_t(1700000000); };  // 2023-11-14 22:13:20 UTC
  return s;
}

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() : host(fixedSettings()) {}

  // Runs the command named `name` (as a program calls it).
  CommandResult run(const char* name, std::vector<Arg> args = {}) {
    const ProcEntry* entry = FindHostCommand(name);
    EXPECT_NE(entry, nullptr) << name;
    if (!entry) return {};
    std::vector<CommandArg> values;
    for (Arg& a : args) values.push_back(a.value);
    return host.call(entry->commandNumber, values);
  }
  // Runs it and expects no error.
  CommandResult ok(const char* name, std::vector<Arg> args = {}) {
    CommandResult r = run(name, std::move(args));
    EXPECT_EQ(r.error, 0) << name;
    return r;
  }
  // Types text: INSERTSTRING.
  void type(const std::string& text) { ok("INSERTSTRING", {text}); }
  std::string selected() { return run("GETSELECTEDTEXT").text; }
  // The document's paragraphs as --show-document writes them (the lines
  // after "---").
  std::string body() {
    std::string shown = showDocument(host.current());
    return shown.substr(shown.find("---\n") + 4);
  }
  Document& doc() { return host.current(); }

  DocumentHost host;
};

}  // namespace mirel::document::testing
