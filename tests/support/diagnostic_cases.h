// Tables of faulty sources and the exact diagnostics each gives (code,
// argument, line, column), compiled with warnings off. A test file declares
// its suite with DIAGNOSTIC_CASE_SUITE and instantiates it over its table.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/compile_harness.h"

namespace mirel::test {

struct DiagnosticCase {
  const char* title;
  const char* source;
  std::vector<Diagnostic> expected;
};

inline std::ostream& operator<<(std::ostream& out, const DiagnosticCase& c) {
  return out << c.title;
}

// The source compiles to no image and reports exactly the expected list.
inline void ExpectExactDiagnostics(const DiagnosticCase& c) {
  CompileHarness harness;
  harness.options().warningLevel = 0;
  EXPECT_EQ(harness.compile(c.source), nullptr);
  EXPECT_EQ(harness.diagnostics(), c.expected);
}

// Test names are the cases' titles.
inline std::string DiagnosticCaseName(const testing::TestParamInfo<DiagnosticCase>& info) {
  return info.param.title;
}

}  // namespace mirel::test

// The parameterized suite NAME whose one test checks a case of its table.
#define DIAGNOSTIC_CASE_SUITE(NAME)                              \
  class NAME : public testing::TestWithParam<DiagnosticCase> {}; \
  TEST_P(NAME, ReportsExactly) { ExpectExactDiagnostics(GetParam()); }
