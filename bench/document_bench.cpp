// The document host: host commands called from BASIC (INSERTSTRING, GOLEFT,
// DELETE) beside the BASIC SUB calls they are measured against, the same
// edits on a document of 100,000 lines (an edit costs what it changes, not
// the document), REPLACE of every match, and a text file opened and saved.
// bench/document_compare.sh sets the same work beside Python.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/document/commands.h"
#include "host/embed/document_link.h"
#include "host/formats/format.h"
#include "host/loader/builtin_resolver.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

using namespace mirel;
using document::CommandArg;

namespace {

constexpr int kRounds = 100000;  // each: three host commands, or three SUB calls

const char* const kCommands =
    "FOR I& = 1 TO 100000\n"
    "  INSERTSTRING \"x\"\n"
    "  GOLEFT\n"
    "  DELETE\n"
    "NEXT\n";

const char* const kSubCalls =
    "SUB Nop(S$)\n"
    "END SUB\n"
    "FOR I& = 1 TO 100000\n"
    "  Nop \"x\"\n"
    "  Nop \"x\"\n"
    "  Nop \"x\"\n"
    "NEXT\n";

// 100,000 lines of about 100 characters, a "fox" in most of them.
std::string largeText() {
  static const char* const words[] = {"the",   "quick", "brown", "fox",  "jumps", "over",
                                      "lazy",  "dog",   "alpha", "beta", "gamma", "delta",
                                      "lorem", "ipsum", "dolor", "sit",  "amet"};
  std::string text;
  unsigned seed = 1;
  for (int line = 0; line < 100000; ++line) {
    size_t start = text.size();
    while (text.size() - start < 100) {
      seed = seed * 1103515245u + 12345u;
      if (text.size() > start) text += ' ';
      text += words[(seed >> 16) % 17];
    }
    text += '\n';
  }
  return text;
}

// Runs the program once each iteration, its host commands acting on a
// document host of its own.
void RunWithDocuments(benchmark::State& state, const char* source) {
  test::CompileHarness harness;
  PROGRAMIMAGE* image = harness.compile(source);
  if (image == nullptr) {
    state.SkipWithError("compilation failed");
    return;
  }
  PROGRAMIMAGE* list[] = {image};
  BuiltinResolver resolver;
  for (auto _ : state) {
    state.PauseTiming();
    host::DocumentHostLink link;
    LoadError error;
    LoadedProgram* program = loadProgram(list, 1, &resolver, &link, error);
    state.ResumeTiming();
    if (program == nullptr) {
      state.SkipWithError("loading failed");
      break;
    }
    short result;
    {
      VM machine(nullptr, loadedModuleData(program, 0));
      result = machine.RUN();
    }
    unloadProgram(program);
    if (result != 0) {
      state.SkipWithError(("run failed: " + std::to_string(result)).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 3 * kRounds);
}

void HostCommandsFromBasic(benchmark::State& state) { RunWithDocuments(state, kCommands); }
void SubCallsFromBasic(benchmark::State& state) { RunWithDocuments(state, kSubCalls); }

// The three commands on a document of 100,000 lines, through the host's
// entry point.
void EditsOnALargeDocument(benchmark::State& state) {
  document::DocumentHost host;
  formats::readText(largeText(), host.current());
  const std::vector<CommandArg> x = {CommandArg::of(std::string("x"))};
  host.call(1908, {});  // GOTOENDOFDOC
  for (auto _ : state) {
    host.call(1331, x);   // INSERTSTRING
    host.call(1901, {});  // GOLEFT
    host.call(1925, {});  // DELETE
  }
  state.SetItemsProcessed(state.iterations() * 3);
}

void ReplaceEveryMatch(benchmark::State& state) {
  const std::string text = largeText();
  document::Document original;
  formats::readText(text, original);
  const std::vector<CommandArg> args = {CommandArg::of(std::string("fox")),
                                        CommandArg::of(std::string("cat")),
                                        CommandArg::of(0.0),
                                        CommandArg::of(1.0),
                                        CommandArg::of(0.0),
                                        CommandArg::of(0.0),
                                        CommandArg::of(0.0),
                                        CommandArg::of(1.0)};
  for (auto _ : state) {
    state.PauseTiming();
    document::DocumentHost host;
    host.current() = original;
    state.ResumeTiming();
    document::CommandResult r = host.call(1118, args);  // REPLACE
    if (r.error || r.number == 0) {
      state.SkipWithError("REPLACE failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void OpenAndSaveText(benchmark::State& state) {
  const std::string text = largeText();
  const auto dir = std::filesystem::temp_directory_path();
  const std::string in = (dir / "mirel_bench_open.txt").string();
  const std::string out = (dir / "mirel_bench_saved.txt").string();
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    document::Document doc;
    if (formats::readDocument(in, doc) || formats::writeDocument(doc, out)) {
      state.SkipWithError("open or save failed");
      break;
    }
  }
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

}  // namespace

BENCHMARK(HostCommandsFromBasic)->Unit(benchmark::kMillisecond);
BENCHMARK(SubCallsFromBasic)->Unit(benchmark::kMillisecond);
BENCHMARK(EditsOnALargeDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplaceEveryMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndSaveText)->Unit(benchmark::kMillisecond);
