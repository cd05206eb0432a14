// A compile job around the expression compiler alone: symbol tables, a code
// emitter and a TextTokenSource over a small source, with every diagnostic
// collected. Source lines of the form `target = expression` compile through
// Assign, so tests can write tiny programs and run them on the machine.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/text_token_source.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"
#include "platform/far_memory.h"

class VM;

namespace mirel::test {

struct Reported {
  int16_t code;
  std::string argument;
  bool operator==(const Reported&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Reported& r);

class ExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens `text` as the source; the first token (a LET put in front, so a
  // leading number is no line label) is already read.
  void Open(const std::string& text);
  // Opens `text` and parses one expression from it.
  Expression& Parse(const std::string& text, bool stopAtEquals = false,
                    bool callWithoutParens = false, bool allowSpcTab = false);
  // Compiles `target = value` lines (separated by newlines) through Assign.
  void Compile(const std::string& lines);
  // The code token the parser left for the statement compiler.
  uint16_t NextToken();

  // Module variables and arrays.
  Symbol* Variable(const char* name, int16_t type, uint16_t size = 0);
  ArraySymbol* Array(const char* name, int16_t type, uint16_t dimensions);
  // A TYPE with numeric members of the given names and types.
  RecordSymbol* Type(const char* name, const std::vector<std::pair<const char*, int16_t>>& members);

  // The emitted code, one line per instruction: "ADD.D CONST 2.5",
  // "ST.I DATA 4", "PUSH.D ACC", "INDEX.I IMM 3". Constants show their value.
  std::vector<std::string> Listing() const;
  std::vector<int16_t> Codes() const;

  // Runs the emitted code (followed by END) with the given arrays created
  // first (one dimension, bounds 0..upper). Returns RUN's result.
  short Run(const std::vector<std::pair<ArraySymbol*, int16_t>>& arrays = {});
  double Number(const char* name);
  std::string Text(const char* name);
  // The accumulator after Run.
  double AccNumber() const;

  std::vector<Reported> reported;
  std::vector<std::unique_ptr<Expression>> expressions;

 private:
  CompileJob job_{};
  JobScope jobScope_{job_};
  static uint8_t Collect(const char* argument, int16_t code, int16_t line, int16_t column);
  void ReleaseMachine();
  Symbol* Find(const char* name);

  std::string source_;
  VM* vm_ = nullptr;
  std::vector<unsigned char> code_;
  corekit::FarPtr codeFar_ = 0, poolFar_ = 0, dataFar_ = 0;
  void* vmdata_ = nullptr;
  static ExpressionTest* current_;
};

}  // namespace mirel::test
