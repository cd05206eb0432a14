// What the scanner takes from the symbol tables: constants it substitutes,
// procedures that keep a name from becoming a label, LIBRARY modules.
#include <gtest/gtest.h>

#include "compiler/driver/job_objects.h"
#include "compiler/input/stream_token_source.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"
#include "tests/scanner/scan_fixture.h"

namespace mirel::test {
namespace {

// Adds the job's symbol tables to the scan fixture, so that a test can define constants,
// procedures or modules before or between token reads and see how the scanner's answers change.
// The tables live from SetUp to TearDown, so no test sees another's entries.
class ScanWithTables : public ScanFixture {
 protected:
  void SetUp() override {
    ScanFixture::SetUp();
    // If this fails, gtest skips the test body but still runs TearDown, so DestroySymbolTables is
    // also called after a failed creation.
    ASSERT_TRUE(CreateSymbolTables());
  }
  void TearDown() override {
    DestroySymbolTables();
    ScanFixture::TearDown();
  }
};

TEST_F(ScanWithTables, ConstantsAreSubstitutedAndLeftOutOfTheStream) {
  TextTokenSource& source = Open("CONST A = 5, S = \"hi\"\nPRINT A; S; A$\n");
  // What the CONST statement does: its names are read without substitution.
  EXPECT_EQ(source.NextToken(false), TK_CONST);
  // Substitution is off for the one name only and on again before the '=' is read. With it on, a
  // name that is already a constant would come back as its value instead of TK_NAME.
  source.EnableConstantSubstitution(false);
  EXPECT_EQ(source.NextToken(false), TK_NAME);
  source.EnableConstantSubstitution(true);
  source.NextToken(false);
  source.NextToken(false);
  // The 5 is the current token here and the comma is still unread, so A is in force from the comma
  // on.
  source.DefineNumericConstant("A", 5, TT_INTEGER);
  source.NextToken(false);
  source.EnableConstantSubstitution(false);
  source.NextToken(false);
  source.EnableConstantSubstitution(true);
  source.NextToken(false);
  source.NextToken(false);
  source.DefineStringConstant("S", "hi");
  // Drain picks up after the string "hi", so the first token is the line end of the CONST
  // statement.
  EXPECT_EQ(Drain(source), (std::vector<Scanned>{{TK_END_OF_LINE, TT_VOID, "\n", 0.0},
                                                 {TK_PRINT, TT_VOID, "PRINT", 0.0},
                                                 {TK_NUMBER, TT_INTEGER, "", 5.0},
                                                 {';', TT_VOID, ";", 0.0},
                                                 {TK_STRING, TT_STRING, "hi", 0.0},
                                                 {';', TT_VOID, ";", 0.0},
                                                 // Constants match whatever the suffix.
                                                 {TK_NUMBER, TT_INTEGER, "", 5.0},
                                                 {TK_END_OF_LINE, TT_VOID, "\n", 0.0}}));
  std::vector<unsigned char> stream(source.Recording(),
                                    source.Recording() + source.RecordingLength());
  // Nothing of the CONST statement is recorded but its line end, the first 211. After it the
  // stream holds '5', then 'h' and 'i', then '5' where the source has A, S and A$; the names
  // themselves do not appear.
  EXPECT_EQ(stream, (std::vector<unsigned char>{11,  1,   2, 0,   0,   64,  1, 211, 167, 1,  1, '5',
                                                ';', 235, 2, 'h', 'i', ';', 1, 1,   '5', 211}));
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ScanWithTables, RedefinedConstantWarnsAndTakesTheNewValue) {
  TextTokenSource& source = Open("X = K\n");
  source.DefineNumericConstant("K", 1, TT_DOUBLE);
  // Raises the single warning 2003 and replaces both value and type: K then scans as 2 with
  // TT_LONG, not as 1 with TT_DOUBLE.
  source.DefineNumericConstant("K", 2, TT_LONG);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{2003}));
  EXPECT_EQ(diagnostics_[0].argument, "K");
  source.NextToken(false);
  source.NextToken(false);
  EXPECT_EQ(source.NextToken(false), TK_NUMBER);
  EXPECT_EQ(source.TokenValue(), 2.0);
  EXPECT_EQ(source.TokenType(), TT_LONG);
}

// Without the symbol the same line scans as one label START that takes the colon with it, as
// LexemeTest expects. The procedure is created before the scan and in upper case, the form in
// which the scanner gives names.
TEST_F(ScanWithTables, KnownProcedureBeforeAColonIsNoLabel) {
  ASSERT_NE(ProcedureSymbol::Create(Job().globalScope, "START", DT_VOID), nullptr);
  EXPECT_EQ(ScanAll("Start: PRINT 1\n"),
            (std::vector<Scanned>{{TK_NAME, TT_VOID, "START", 0.0},
                                  {TK_COLON, TT_VOID, ":", 0.0},
                                  {TK_PRINT, TT_VOID, "PRINT", 0.0},
                                  {TK_NUMBER, TT_DOUBLE, "", 1.0},
                                  {TK_END_OF_LINE, TT_VOID, "\n", 0.0}}));
}

TEST_F(ScanWithTables, LibraryMetacommandMakesTheModuleCurrent) {
  TextTokenSource& source = Open("' $LIBRARY: 'tools'\n' $LIBRARY: 'more'\n' $LIBRARY: 'tools'\n");
  Drain(source);
  // Three metacommands name two modules. The third finds the entry for tools and makes it current
  // again instead of adding a second one, so the count stays 2.
  ASSERT_EQ(Job().libraryTable->count, 2);
  EXPECT_STREQ(Job().libraryTable->At(Job().libraryTable->current)->name, "tools");
  EXPECT_EQ(Job().libraryTable->At(Job().libraryTable->current)->dataType, 0);

  // A replay registers them the same way.
  std::vector<unsigned char> stream(source.Recording(),
                                    source.Recording() + source.RecordingLength());
  // With fresh tables, the entries checked below can only come from the replayed stream, not from
  // the first scan.
  DestroySymbolTables();
  ASSERT_TRUE(CreateSymbolTables());
  StreamTokenSource replay(stream.data(), uint32_t(stream.size()));
  Drain(replay);
  ASSERT_EQ(Job().libraryTable->count, 2);
  EXPECT_STREQ(Job().libraryTable->At(Job().libraryTable->current)->name, "tools");
}

TEST_F(ScanWithTables, NonvirtualMetacommandClearsVirtualDefault) {
  // Starts from 1 so that the change to 0 can be seen.
  Job().options.virtualDefault = 1;
  ScanAll("REM $NONVIRTUAL\n");
  EXPECT_EQ(Job().options.virtualDefault, 0);
}

}  // namespace
}  // namespace mirel::test
