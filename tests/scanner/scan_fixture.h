// A TextTokenSource over a text in memory, with the job's callback
// collecting diagnostics, for tests that look at single tokens.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/driver/compile_job.h"
#include "compiler/input/text_token_source.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {

struct Scanned {
  uint16_t code;
  int16_t type;
  std::string text;
  double value;
  bool operator==(const Scanned&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Scanned& t) {
  return out << "{" << t.code << ", " << t.type << ", \"" << t.text << "\", " << t.value << "}";
}

class ScanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Job().options.reportProc = &Collect;
    Job().options.warningLevel = 2;
    Job().options.lineNumbers = 1;
    Job().options.stackSize = 16384;
    Job().errorCount = 0;
    current_ = this;
  }
  void TearDown() override {
    Job().tokenSource = nullptr;
    source_.reset();
    current_ = nullptr;
  }

  // Opens a source over `text` (kept alive by the fixture) and makes it the
  // job's source.
  TextTokenSource& Open(const std::string& text, const char* name = "TEST.BAS") {
    text_ = text;
    source_ = std::make_unique<TextTokenSource>(name, nullptr, text_.c_str());
    Job().tokenSource = source_.get();
    return *source_;
  }
  TextTokenSource& OpenFile(const char* name) {
    source_ = std::make_unique<TextTokenSource>(name, nullptr, nullptr);
    Job().tokenSource = source_.get();
    return *source_;
  }

  // Every token up to the end of the source (the final end-of-source 211 is
  // left out). A line number is a label after the jump keywords, and the
  // statement-error flag is cleared after every statement, as the statement
  // compiler does.
  static std::vector<Scanned> Drain(TokenSource& source) {
    std::vector<Scanned> tokens;
    bool labelWanted = false;
    for (;;) {
      uint16_t code = source.NextToken(labelWanted);
      if (code == TK_END_OF_LINE && source.AtEndOfSource()) break;
      // The value means something for numbers only.
      double value = code == TK_NUMBER ? source.TokenValue() : 0.0;
      tokens.push_back({code, source.TokenType(), source.TokenText(), value});
      if (endsStatement(code)) source.ClearStatementError();
      labelWanted = code == TK_GOTO || code == TK_GOSUB || code == TK_RETURN || code == TK_RESUME ||
                    code == TK_RESTORE || code == TK_THEN || code == TK_ELSE;
    }
    return tokens;
  }
  std::vector<Scanned> ScanAll(const std::string& text) { return Drain(Open(text)); }

  std::vector<int16_t> Codes() const {
    std::vector<int16_t> codes;
    for (const Diagnostic& d : diagnostics_) codes.push_back(d.code);
    return codes;
  }

  std::vector<Diagnostic> diagnostics_;

 private:
  static uint8_t Collect(const char* argument, int16_t code, int16_t line, int16_t column) {
    if (current_) current_->diagnostics_.push_back({code, argument ? argument : "", line, column});
    return 1;
  }

  inline static ScanFixture* current_ = nullptr;
  CompileJob job_{};
  JobScope jobScope_{job_};
  std::string text_;
  std::unique_ptr<TextTokenSource> source_;
};

}  // namespace mirel::test
