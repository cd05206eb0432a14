// The helper calls of INPUT, LINE INPUT, CLOSE and NAME, and their
// diagnostics.
#include <gtest/gtest.h>

#include "tests/calls/call_listing.h"

namespace mirel::test {
namespace {

// Compiles one statement at a time and compares the listed instructions, or the reported codes,
// with fixed expectations. The first table feeds StatementCodeTest, whose test body in
// print_statement_test.cpp also demands that no diagnostic appears; the second runs through
// InputStatementDiagnostics, which looks at the codes alone. In the listings a CALL's number is
// its parameter bytes, and the DROP after it removes values that were pushed before them. For
// INPUT A%, B$ the count 2 is pushed first, so STACK 4 reaches it past the 4 reserved bytes, and
// DROP IMM 2 removes it after the call.
INSTANTIATE_TEST_SUITE_P(
    InputStatements, StatementCodeTest,
    ::testing::Values(
        // One scan and store per target; a line that does not fit runs the
        // statement again from the reading helper.
        StatementCase{"INPUT A%, B$\n",
                      {"PUSH.I IMM 2", "RESERVE IMM 4", "PUSHADDR.I STACK 4", "CALL @INP#XVIC 8",
                       "DROP IMM 2", "CALL @SCNI#XD 0", "ST.I DATA 0", "CALL @SCNC#XC 0",
                       "ST.C DATA 2", "CALL @SCNTST#XD 0", "JF IMMCODE 0"}},
        // A prompt followed by ';' gets a question mark.
        StatementCase{
            "INPUT \"Age\"; A\n",
            {"PUSH.I IMM 1", "PUSHSTRPTR CONST \"Age?\"", "PUSHADDR.I STACK 4", "CALL @INP#XVIC 8",
             "DROP IMM 2", "CALL @SCND#XD 0", "ST.D DATA 0", "CALL @SCNTST#XD 0", "JF IMMCODE 0"}},
        StatementCase{
            "INPUT ; \"As is\", A\n",
            {"PUSH.I IMM 1", "PUSHSTRPTR CONST \"As is\"", "PUSHADDR.I STACK 4", "CALL @INP#XVIC 8",
             "DROP IMM 2", "CALL @SCND#XD 0", "ST.D DATA 0", "CALL @SCNTST#XD 0", "JF IMMCODE 0"}},
        StatementCase{"INPUT #2, X&\n",
                      {"PUSH.I IMM 2", "PUSH.I IMM 1", "PUSHADDR.I STACK 2", "PUSHADDR.I STACK 4",
                       "CALL @IN#XVII 8", "DROP IMM 4", "CALL @SCNL#XD 0", "ST.L DATA 0",
                       "CALL @SCNTST#XD 0", "JF IMMCODE 0"}},
        StatementCase{"LINE INPUT A$\n", {"RESERVE IMM 4", "CALL @INLNP#XCC 4", "ST.C DATA 0"}},
        StatementCase{"LINE INPUT \"p\"; A$\n",
                      {"PUSHSTRPTR CONST \"p\"", "CALL @INLNP#XCC 4", "ST.C DATA 0"}},
        StatementCase{"LINE INPUT #1, A$\n",
                      {"PUSH.I IMM 1", "PUSHADDR.I STACK 0", "CALL @INLN#XCI 4", "DROP IMM 2",
                       "ST.C DATA 0"}},
        StatementCase{"CLOSE\n", {"RESERVE IMM 4", "CALL @CLOSE#XVI 4"}},
        StatementCase{"CLOSE #1, 2\n",
                      {"PUSH.I IMM 1", "PUSHADDR.I STACK 0", "CALL @CLOSE#XVI 4", "DROP IMM 2",
                       "PUSH.I IMM 2", "PUSHADDR.I STACK 0", "CALL @CLOSE#XVI 4", "DROP IMM 2"}},
        StatementCase{"NAME \"a\" AS \"b\"\n",
                      {"PUSHSTRPTR CONST \"b\"", "PUSHSTRPTR CONST \"a\"", "CALL RENAME#XVCC 8"}}));

// A source that must report exactly one diagnostic; a case with several codes does not fit this
// type.
struct DiagnosticCase {
  const char* source;
  int16_t code;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its statement
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const DiagnosticCase& c) { return out << c.source; }

class InputStatementDiagnostics : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(InputStatementDiagnostics, Report) {
  std::vector<int16_t> codes;
  CompileAndList(GetParam().source, &codes);
  // Comparing whole vectors makes a second, follow-up diagnostic fail the case just like a missing
  // one.
  EXPECT_EQ(codes, std::vector<int16_t>{GetParam().code});
}

// Channels 0 and 256 both give 52, while channels 1 and 2 compile in the table above. The two 1004
// cases have a wrong or missing separator after the prompt: LINE INPUT "p"; A$ compiles, the same
// statement with a comma does not.
INSTANTIATE_TEST_SUITE_P(Statements, InputStatementDiagnostics,
                         ::testing::Values(DiagnosticCase{"LINE INPUT A\n", 5},
                                           DiagnosticCase{"INPUT 3\n", 1023},
                                           DiagnosticCase{"LINE INPUT \"p\", A$\n", 1004},
                                           DiagnosticCase{"INPUT \"p\" A\n", 1004},
                                           DiagnosticCase{"INPUT #0, A\n", 52},
                                           DiagnosticCase{"LINE INPUT #256, A$\n", 52}));

}  // namespace
}  // namespace mirel::test
