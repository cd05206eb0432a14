// What the code generation tests share: a TokenSource that records the
// diagnostics, and the job tables the symbol code expects.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/instruction.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel::test {

// Supplies the surroundings that the code generation tests need without a real compilation.
// RecordingSource takes the place of the token reader and stores each reported code with its
// pending text as a Diagnostic, which tests compare as whole lists. CodegenTest creates the job's
// symbol tables in SetUp(), points the job at that source and removes everything in TearDown().
// The two functions at the end turn emitted bytes into values that can be compared.
struct Diagnostic {
  int16_t code;
  std::string argument;
  bool operator==(const Diagnostic&) const = default;
};

class RecordingSource : public TokenSource {
 public:
  uint16_t NextToken(bool) override { return TK_END_OF_LINE; }
  const char* TokenText() override { return ""; }
  int16_t TokenType() override { return TT_VOID; }
  void SetTokenType(int16_t) override {}
  double TokenValue() override { return 0.0; }
  void SetErrorText(const char* text) override { argument_ = text ? text : ""; }
  uint16_t LineNumber() override { return line; }
  // The text set before belongs to this one report; clearing it keeps it from showing up in the
  // next.
  void ReportError(int16_t code) override {
    reports.push_back({code, argument_});
    argument_.clear();
  }
  void SetPosition(uint16_t newLine, uint16_t newColumn) {
    line = newLine;
    column_ = newColumn;
  }

  std::vector<Diagnostic> reports;
  // Public so that a test can move to another line between two statements.
  uint16_t line = 0;

 private:
  std::string argument_;
};

// The job's tables, fresh for every test; diagnostics land in `source`.
class CodegenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SymbolTable::ResetDefTypes();
    SymbolTable::SetBuiltinLookup(nullptr);
    Job().labelTable = SymbolTable::Create(nullptr, 32);
    Job().globalScope = SymbolTable::Create(nullptr, 2048);
    Job().currentScope = Job().globalScope;
    Job().typeTable = SymbolTable::Create(nullptr, 64);
    Job().libraryTable = SymbolTable::Create(nullptr, 16);
    Job().tokenSource = &source;
  }
  void TearDown() override {
    delete Job().labelTable;
    delete Job().typeTable;
    delete Job().libraryTable;
    delete Job().globalScope;
    // Cleared after deletion so that no later test sees a table of this one.
    Job().labelTable = Job().typeTable = Job().libraryTable = Job().globalScope =
        Job().currentScope = nullptr;
    Job().tokenSource = nullptr;
    SymbolTable::ResetDefTypes();
    SymbolTable::SetBuiltinLookup(nullptr);
  }

  // Declared before the job, so it is destroyed after it and outlives the job's pointer to it.
  RecordingSource source;

 private:
  CompileJob job_{};
  // Built from job_, so it has to stay declared after it.
  JobScope jobScope_{job_};
};

// Does not check the address: it must name a whole instruction inside the code.
inline Instruction InstructionAt(const CodeEmitter& emitter, uint16_t address) {
  return decodeInstruction(emitter.Code().Data() + address);
}

inline std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return {p, p + n}; }

}  // namespace mirel::test
