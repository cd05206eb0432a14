// The helper calls of PRINT, LPRINT and WRITE and the argument blocks the
// call compiler builds for them.
#include <gtest/gtest.h>

#include "tests/calls/call_listing.h"

namespace mirel::test {

// Checks statements by compiling each source and comparing its instruction listing and its
// diagnostics with a table row. This body serves every instantiation of StatementCodeTest,
// including the one in input_statement_test.cpp, so a change here affects those cases too. Sources
// that must fail go through PrintErrorTest instead, which ignores the listing and compares only
// the codes.
TEST_P(StatementCodeTest, CallsTheHelpers) {
  std::vector<int16_t> codes;
  // This call also fills `codes`, so it has to come before the check that the list is empty.
  EXPECT_EQ(CompileAndList(GetParam().source, &codes), GetParam().code);
  EXPECT_EQ(codes, std::vector<int16_t>{});
}

namespace {

// Each PRINT, LPRINT and WRITE row starts with @USNG, which takes 8 parameter bytes: a channel
// address and a format string. RESERVE IMM 8 stands for both when neither is given, RESERVE IMM 4
// for the channel alone. One call per item follows, then @PRLN, or @PREND when the statement ends
// in a semicolon. The DATA offsets follow the order of first use: A and B are doubles at 0 and 8,
// but in the USING F$ row X lies at 6, behind the 6 bytes of the string.
INSTANTIATE_TEST_SUITE_P(
    PrintStatements, StatementCodeTest,
    ::testing::Values(
        StatementCase{"PRINT\n", {"RESERVE IMM 8", "CALL @USNG#XVCI 8", "CALL @PRLN#XV 0"}},
        StatementCase{"PRINT A; B;\n",
                      {"RESERVE IMM 8", "CALL @USNG#XVCI 8", "PUSHADDR.D DATA 0", "CALL @PRD#XVD 4",
                       "PUSHADDR.D DATA 8", "CALL @PRD#XVD 4", "CALL @PREND#XV 0"}},
        // Both items are fields: the one after the last comma too.
        StatementCase{
            "PRINT A, B\n",
            {"RESERVE IMM 8", "CALL @USNG#XVCI 8", "PUSHADDR.D DATA 0", "CALL @PRFD#XVD 4",
             "PUSHADDR.D DATA 8", "CALL @PRFD#XVD 4", "CALL @PRLN#XV 0"}},
        StatementCase{
            "PRINT A, B;\n",
            {"RESERVE IMM 8", "CALL @USNG#XVCI 8", "PUSHADDR.D DATA 0", "CALL @PRFD#XVD 4",
             "PUSHADDR.D DATA 8", "CALL @PRD#XVD 4", "CALL @PREND#XV 0"}},
        StatementCase{"PRINT 1 + 2\n",
                      {"RESERVE IMM 8", "CALL @USNG#XVCI 8", "PUSH.D CONST 3", "PUSHADDR.D STACK 0",
                       "CALL @PRD#XVD 4", "DROP IMM 8", "CALL @PRLN#XV 0"}},
        // The channel is pushed as a value, the format passes its characters.
        StatementCase{
            "PRINT #3, USING F$; X\n",
            {"PUSH.I IMM 3", "PUSHADDR.I STACK 0", "PUSHSTRPTR DATA 0", "CALL @USNG#XVCI 8",
             "DROP IMM 2", "PUSHADDR.D DATA 6", "CALL @PRD#XVD 4", "CALL @PRLN#XV 0"}},
        StatementCase{
            "PRINT USING \"##\"; X, Y\n",
            {"RESERVE IMM 4", "PUSHSTRPTR CONST \"##\"", "CALL @USNG#XVCI 8", "PUSHADDR.D DATA 0",
             "CALL @PRD#XVD 4", "PUSHADDR.D DATA 8", "CALL @PRD#XVD 4", "CALL @PRLN#XV 0"}},
        StatementCase{
            "LPRINT X\n",
            {"PUSH.I IMM 256", "PUSHADDR.I STACK 0", "PUSHSTRPTR CONST \"\"", "CALL @USNG#XVCI 8",
             "DROP IMM 2", "PUSHADDR.D DATA 0", "CALL @PRD#XVD 4", "CALL @PRLN#XV 0"}},
        // A computed string goes through a temporary, released after the call.
        StatementCase{
            "PRINT A$ + B$\n",
            {"RESERVE IMM 8", "CALL @USNG#XVCI 8", "LD.C DATA 0", "CONCAT.C DATA 6", "ST.C DATA 12",
             "PUSHSTRPTR DATA 12", "CALL @PRC#XVC 4", "FREESTR DATA 12", "CALL @PRLN#XV 0"}},
        StatementCase{
            "PRINT TAB(3); N%\n",
            {"RESERVE IMM 8", "CALL @USNG#XVCI 8", "PUSH.I IMM 3", "PUSHADDR.I STACK 0",
             "CALL TAB#XCI 4", "DROP IMM 2", "ST.C DATA 0", "PUSHSTRPTR DATA 0", "CALL @PRC#XVC 4",
             "FREESTR DATA 0", "PUSHADDR.I DATA 6", "CALL @PRI#XVI 4", "CALL @PRLN#XV 0"}},
        StatementCase{"WRITE 1, A$\n",
                      {"RESERVE IMM 8", "CALL @USNG#XVCI 8", "PUSH.D CONST 1", "PUSHADDR.D STACK 0",
                       "CALL @WRD#XVD 4", "DROP IMM 8", "PUSHSTRPTR DATA 0", "CALL @WRC#XVC 4",
                       "CALL @PRLN#XV 0"}},
        StatementCase{
            "WRITE #2, X\n",
            {"PUSH.I IMM 2", "PUSHADDR.I STACK 0", "PUSHSTRPTR CONST \"\"", "CALL @USNG#XVCI 8",
             "DROP IMM 2", "PUSHADDR.D DATA 0", "CALL @WRD#XVD 4", "CALL @PRLN#XV 0"}},
        // Host commands: C convention, a null address for the omitted argument.
        StatementCase{"SETBOLD\n", {"RESERVE IMM 4", "CALL SETBOLD#CVI 4"}},
        // Every value lies 8 bytes above the top when its address is pushed:
        // 4 bytes of values and 4 of addresses were pushed after it.
        StatementCase{"SETCOLOR 1, 70000, N%\n",
                      {"LD.I DATA 0", "PUSH.L ACC", "PUSH.L IMM 70000", "PUSH.L IMM 1",
                       "PUSHADDR.L STACK 8", "PUSHADDR.L STACK 8", "PUSHADDR.L STACK 8",
                       "CALL SETCOLOR#CVLLL 12", "DROP IMM 12"}}));

// A source and the complete list of codes it must report, in order.
struct ErrorCase {
  const char* source;
  // A vector leaves room for sources with several diagnostics, although each row below expects a
  // single one.
  std::vector<int16_t> codes;
};

// Lets GoogleTest name the failing statement in its output.
std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.source; }

class PrintErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PrintErrorTest, Reports) {
  std::vector<int16_t> codes;
  // The returned listing is dropped on purpose: for a source with errors only the diagnostics are
  // specified here.
  CompileAndList(GetParam().source, &codes);
  EXPECT_EQ(codes, GetParam().codes);
}

// Related rows pin one code from two sides. SETBOLD with two arguments and SETSIZE with none both
// give 1025, and PRINT 1, , 2 and PRINT ) both give 1034 because no expression starts where an
// item is due. The 1004 rows lack the expected separator: PRINT USING needs a semicolon after the
// format, and WRITE 1 2 has nothing between its items.
INSTANTIATE_TEST_SUITE_P(
    Statements, PrintErrorTest,
    ::testing::Values(ErrorCase{"PRINT #0, X\n", {52}}, ErrorCase{"PRINT #256, X\n", {52}},
                      ErrorCase{"WRITE #0, X\n", {52}}, ErrorCase{"PRINT USING \"#\", 1\n", {1004}},
                      ErrorCase{"PRINT 1, , 2\n", {1034}}, ErrorCase{"WRITE 1 2\n", {1004}},
                      ErrorCase{"PRINT )\n", {1034}}, ErrorCase{"X$ = SPC(2)\n", {1023}},
                      ErrorCase{"SETBOLD 1, 2\n", {1025}}, ErrorCase{"SETSIZE\n", {1025}},
                      ErrorCase{"CALL GETSELECTEDTEXT\n", {1017}}, ErrorCase{"CALL X\n", {1016}}));

}  // namespace
}  // namespace mirel::test
