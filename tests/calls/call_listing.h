// Instructions as text for the call tests: "PUSH.I IMM 2",
// "PUSHADDR.I STACK 0", "PUSHSTRPTR CONST \"x\"", "CALL LEFT#XFFI 8"
// (a call names its procedure and shows its parameter bytes).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace mirel::test {

using Lines = std::vector<std::string>;

// `callee` names the procedure of the CALL at a code address.
Lines ListCode(const unsigned char* code, uint16_t codeSize, const unsigned char* pool,
               uint16_t poolSize,
               const std::function<std::string(uint16_t at, uint16_t a)>& callee);

// Compiles `source` (no line numbers) and lists its code without the final
// END; `codes` receives the diagnostics' codes.
Lines CompileAndList(const std::string& source, std::vector<int16_t>* codes = nullptr);

// One statement and the code it compiles to, without diagnostics: the cases
// of the parameterized test StatementCodeTest (print_statement_test.cpp),
// which other files instantiate with their own statements.
struct StatementCase {
  const char* source;
  Lines code;
};
inline std::ostream& operator<<(std::ostream& out, const StatementCase& c) {
  return out << c.source;
}
class StatementCodeTest : public ::testing::TestWithParam<StatementCase> {};

}  // namespace mirel::test
