// The host's vocabulary: the command and constant tables as programs and
// hosts rely on them, and the lookup that makes symbols of their names.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/datatype.h"
#include "compiler/driver/compile_job.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"
#include "compiler/vocabulary/builtin_lookup.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/host_constant_table.h"
#include "tests/support/param_names.h"

namespace mirel::test {
namespace {

// True for a non-empty name made of upper-case letters, digits and underscores. "SETBOLD" passes,
// while "SetBold" fails at its second letter. A digit in first place is accepted.
bool isTableName(const char* name) {
  // Null and empty are refused here, before the loop; an empty name would otherwise pass, having
  // no wrong character.
  if (name == nullptr || name[0] == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c)
    if (!std::isupper(static_cast<unsigned char>(*c)) &&
        !std::isdigit(static_cast<unsigned char>(*c)) && *c != '_')
      return false;
  return true;
}

// ------------------------------------------------------------ commands

TEST(HostCommandTable, HasItsCommandsThenTheEmptyName) {
  // Counts up to the empty name that ends the table. The other tests loop up to
  // HOST_COMMAND_COUNT, so the two ways of finding the end must agree.
  int count = 0;
  while (HostCommandTable[count].name[0] != '\0') ++count;
  EXPECT_EQ(count, HOST_COMMAND_COUNT);
  // The literal pins the size itself: adding or losing a row fails here even if the constant was
  // changed along with the table.
  EXPECT_EQ(count, 313);
}

// The shape of the whole vocabulary: how many commands of each result type,
// how many without parameters, the longest signature.
TEST(HostCommandTable, HasTheVocabularysShape) {
  // Counts the rows for each result type. A type that is not expected adds a key of its own, so
  // the comparison of the whole maps catches it.
  std::map<int16_t, int> byResult;
  int withoutParameters = 0, longest = 0;
  for (int i = 0; i < HOST_COMMAND_COUNT; ++i) {
    const ProcEntry& c = HostCommandTable[i];
    ++byResult[c.resultType];
    // The '.' does not count as a parameter: SORT has ".IIFIIIIII", ten characters but nine
    // parameters, which is the longest count expected below.
    int parameters = SignatureParamCount(c.signature);
    if (parameters == 0) ++withoutParameters;
    if (parameters > longest) longest = parameters;
  }
  // The four counts add up to 313, the size of the table.
  const std::map<int16_t, int> expected = {
      {DT_INTEGER, 19}, {DT_LONG, 1}, {DT_STRING, 9}, {DT_VOID, 284}};
  EXPECT_EQ(byResult, expected);
  EXPECT_EQ(withoutParameters, 167);
  EXPECT_EQ(longest, 9);
}

// A name must lead to one row only, and must not be a word that the keyword table already claims.
TEST(HostCommandTable, NamesAreUniqueUpperCaseAndNoKeywords) {
  std::set<std::string> names;
  for (int i = 0; i < HOST_COMMAND_COUNT; ++i) {
    const char* name = HostCommandTable[i].name;
    EXPECT_TRUE(isTableName(name)) << name;
    // insert gives false in second when the name was there before, which is how a duplicate shows.
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(LookupKeyword(name), TK_NONE) << name;
  }
}

// Letters I, L, D, F only, at most one '.', never a '.' with nothing after.
TEST(HostCommandTable, SignaturesUseOnlyTheHostsLetters) {
  for (int i = 0; i < HOST_COMMAND_COUNT; ++i) {
    const ProcEntry& c = HostCommandTable[i];
    std::string signature = c.signature;
    // An empty signature passes this check and has no '.' to look at, so commands without
    // parameters need no special case.
    EXPECT_EQ(signature.find_first_not_of("ILDF."), std::string::npos) << c.name;
    size_t dot = signature.find('.');
    if (dot != std::string::npos) {
      EXPECT_EQ(signature.find('.', dot + 1), std::string::npos) << c.name;
      // For ".I" the dot is at 0 and 1 is less than 2. For "I." the dot is at 1 and 2 is not less
      // than 2, so it fails.
      EXPECT_LT(dot + 1, signature.size()) << c.name;
    }
  }
}

// Actions are 1001..1999, queries 2000..2027 and every query has a result;
// only 1138 and 1959 are shared, each by its two commands.
TEST(HostCommandTable, NumbersAreInRangeAndSharedOnlyByTheTwoPairs) {
  // Groups the names by number. Since names are unique, a set with more than one name means that
  // different commands share the number.
  std::map<uint16_t, std::set<std::string>> byNumber;
  for (int i = 0; i < HOST_COMMAND_COUNT; ++i) {
    const ProcEntry& c = HostCommandTable[i];
    EXPECT_GE(c.commandNumber, 1001) << c.name;
    EXPECT_LE(c.commandNumber, 2027) << c.name;
    // Numbers from 2000 up are queries, and a query without a result would have no way to hand
    // back its answer.
    if (c.commandNumber >= 2000) {
      EXPECT_NE(c.resultType, DT_VOID) << c.name;
    }
    byNumber[c.commandNumber].insert(c.name);
  }
  std::map<uint16_t, std::set<std::string>> shared;
  for (const auto& [number, names] : byNumber)
    if (names.size() > 1) shared[number] = names;
  const std::map<uint16_t, std::set<std::string>> expected = {
      {1138, {"SETBULLETON", "SETNUMON"}},
      {1959, {"FRAMECONTENTTOBODY", "GOTOFRAMEORANCHOR"}},
  };
  // Comparing the whole map catches a new shared number as well as a third command on one of the
  // two known numbers.
  EXPECT_EQ(shared, expected);
}

// One expected row of the command table, written out by hand so that a change in the table cannot
// change the expectation too.
struct CommandCase {
  const char* name;
  uint16_t number;
  int16_t resultType;
  const char* signature;
};

// GoogleTest finds this overload by the argument's namespace and uses it to print the parameter in
// a failure message, instead of dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { PrintCase<&CommandCase::name>(c, out); }

class HostCommand : public ::testing::TestWithParam<CommandCase> {};

// Looks the row up by name and not by position, so the table may be reordered without touching the
// cases.
TEST_P(HostCommand, IsFoundWithItsNumberResultAndSignature) {
  const CommandCase& c = GetParam();
  const ProcEntry* entry = FindHostCommand(c.name);
  // ASSERT ends the test here when the name is missing, because the next lines read through the
  // pointer.
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->commandNumber, c.number);
  EXPECT_EQ(entry->resultType, c.resultType);
  // Compares the characters; comparing the two pointers would say nothing about the text.
  EXPECT_STREQ(entry->signature, c.signature);
}

// The cases cover each result type and each signature letter, the first and last numbers 1001 and
// 2027, and both commands that share 1138 although their signatures differ.
INSTANTIATE_TEST_SUITE_P(SpotChecks, HostCommand,
                         ::testing::Values(CommandCase{"SETBOLD", 1405, DT_VOID, ".I"},
                                           CommandCase{"SETSIZE", 1402, DT_VOID, "I"},
                                           CommandCase{"SETFONT", 1401, DT_VOID, "F.III"},
                                           CommandCase{"CLOSEFILE", 1001, DT_INTEGER, ""},
                                           CommandCase{"REPLACE", 1118, DT_INTEGER, "FF.IIIIII"},
                                           CommandCase{"SORT", 1613, DT_VOID, ".IIFIIIIII"},
                                           CommandCase{"SETKERNING", 1416, DT_VOID, "D"},
                                           CommandCase{"INSERTFRAME", 1334, DT_VOID, ".ILLLL"},
                                           CommandCase{"SETBULLETON", 1138, DT_VOID, ""},
                                           CommandCase{"SETNUMON", 1138, DT_VOID, ".F"},
                                           CommandCase{"GOTOFRAMEORANCHOR", 1959, DT_VOID, ""},
                                           CommandCase{"HELP55TO60", 1805, DT_VOID, ""},
                                           CommandCase{"GETSELECTEDTEXT", 2000, DT_STRING, ""},
                                           CommandCase{"GETPAGESTYLEAT", 2002, DT_STRING, "I"},
                                           CommandCase{"GETCURSORXPOS", 2023, DT_LONG, ""},
                                           CommandCase{"GETPATHTODOCDIR", 2027, DT_STRING, "F"}),
                         ByName());

// Other case, a shortened name and a lengthened one must all miss. The empty name must not match
// the row that ends the table, and ABS belongs to another table.
TEST(HostCommandTable, LookupIsExact) {
  for (const char* name : {"setbold", "SetBold", "SETBOL", "SETBOLDX", "", "ABS"})
    EXPECT_EQ(FindHostCommand(name), nullptr) << name;
  // A name given with its length, as the loader has it before '#'.
  const ProcEntry* entry = FindHostCommand("SETBOLD#CVI", 7);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->commandNumber, 1405);
  // With length 6 the name is "SETBOL", which no row has. The length must therefore limit the
  // comparison without turning it into a prefix search.
  EXPECT_EQ(FindHostCommand("SETBOLD#CVI", 6), nullptr);
}

// ------------------------------------------------------------ constants

TEST(HostConstantTable, HasItsConstantsInOrderThenTheEmptyName) {
  // Walks to the empty name, checking each constant on the way by the same rules as the command
  // names.
  int count = 0;
  std::set<std::string> names;
  while (HostConstantTable[count].name[0] != '\0') {
    const char* name = HostConstantTable[count].name;
    EXPECT_TRUE(isTableName(name)) << name;
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(LookupKeyword(name), TK_NONE) << name;
    ++count;
  }
  EXPECT_EQ(count, HOST_CONSTANT_COUNT);
  EXPECT_EQ(count, 39);
  // Column by column: the first of each and the last.
  EXPECT_STREQ(HostConstantTable[0].name, "FALSE");
  EXPECT_STREQ(HostConstantTable[13].name, "CLEAR_ALLTABS");
  EXPECT_STREQ(HostConstantTable[23].name, "TYP_DOCSTATFLD");
  // Index 38 is the last of the 39 constants. Together with the checks above, this notices a shift
  // of a whole column that the count alone would miss.
  EXPECT_STREQ(HostConstantTable[38].name, "TYP_POSTITFLD");
}

// One expected constant and its value, for the parameterized test below.
struct ConstantCase {
  const char* name;
  int32_t value;
};

void PrintTo(const ConstantCase& c, std::ostream* out) { PrintCase<&ConstantCase::name>(c, out); }

class HostConstantValue : public ::testing::TestWithParam<ConstantCase> {};

TEST_P(HostConstantValue, IsFoundWithItsValue) {
  // The lookup gives a pointer and not the value, because FALSE and TYP_DATEFLD are 0 and could
  // not be told from a name that was not found.
  const HostConstant* constant = FindHostConstant(GetParam().name);
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(constant->value, GetParam().value);
}

// Several names share a value, such as TOGGLE, LINE15 and CLEAR_ALLTABS with 2, so values cannot
// serve to find a name.
INSTANTIATE_TEST_SUITE_P(
    SpotChecks, HostConstantValue,
    ::testing::Values(ConstantCase{"TRUE", 1}, ConstantCase{"FALSE", 0}, ConstantCase{"SET_ON", 1},
                      ConstantCase{"TOGGLE", 2}, ConstantCase{"LINE15", 2},
                      ConstantCase{"LINEFIX", 6}, ConstantCase{"CLEAR_ALLTABS", 2},
                      ConstantCase{"FRAMEANCHORPARA", 14}, ConstantCase{"FRAMEANCHORCHAR", 15},
                      ConstantCase{"TYP_DATEFLD", 0}, ConstantCase{"TYP_DDEFLD", 14},
                      ConstantCase{"TYP_POSTITFLD", 21}),
    ByName());

// SETBOLD is a command and must not turn up here: the two tables are searched separately.
TEST(HostConstantTable, LookupIsExact) {
  for (const char* name : {"true", "True", "TRU", "TRUEX", "", "SETBOLD"})
    EXPECT_EQ(FindHostConstant(name), nullptr) << name;
}

// ------------------------------------------------------------ lookup

// A global scope with the lookup registered, and a maker that records which
// entries it was asked to make into procedures.
class BuiltinLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scopes of the current job are kept so that TearDown can put them back after deleting the
    // table made here.
    savedGlobal_ = Job().globalScope;
    savedCurrent_ = Job().currentScope;
    Job().globalScope = SymbolTable::Create(nullptr, 64);
    Job().currentScope = Job().globalScope;
    // The list is static and keeps the entries of the test before, so each test has to start by
    // emptying it.
    made.clear();
    SymbolTable::SetBuiltinLookup(LookupBuiltinName);
    SetBuiltinProcedures(kLibrary, recordingMaker);
  }
  void TearDown() override {
    // The lookup and the maker are registered globally, not in the fixture. They are taken out
    // first, so nothing calls them once the table is deleted.
    SymbolTable::SetBuiltinLookup(nullptr);
    SetBuiltinProcedures(nullptr, nullptr);
    delete Job().globalScope;
    Job().globalScope = savedGlobal_;
    Job().currentScope = savedCurrent_;
  }

  // Static because it is registered as a plain function and gets no fixture. It records the
  // address of the entry, which lets a test tell the library's SETBOLD from the host's.
  static Symbol* recordingMaker(const ProcEntry& entry, SymbolTable& global) {
    made.push_back(&entry);
    // borrowNames is a switch of the whole job. It is on only while this symbol is made, and the
    // earlier setting returns so that other symbols are not affected.
    bool saved = Job().borrowNames;
    Job().borrowNames = true;
    Symbol* symbol = ProcedureSymbol::Create(&global, entry.name, entry.resultType);
    Job().borrowNames = saved;
    return symbol;
  }

  // A stand-in for the run-time library's table; its SETBOLD shows that the
  // library comes before the host commands.
  static constexpr ProcEntry kLibrary[] = {
      {"ABS", DT_DOUBLE, "D", 0},
      {"SETBOLD", DT_VOID, "I", 0},
      {"", DT_VOID, "", 0},
  };
  static inline std::vector<const ProcEntry*> made;

 private:
  // Must stay declared before jobScope_, which is built from it: members are constructed in order
  // of declaration and destroyed in reverse.
  CompileJob job_{};
  JobScope jobScope_{job_};
  SymbolTable* savedGlobal_ = nullptr;
  SymbolTable* savedCurrent_ = nullptr;
};

TEST_F(BuiltinLookupTest, AHostConstantBecomesALongConstantOfTheGlobalScope) {
  // The request passes DT_VOID as the type, yet the symbol found is DT_LONG.
  Symbol* symbol = Job().globalScope->Find("TRUE", DT_VOID, SK_CONSTANT);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->kind, SK_CONSTANT);
  EXPECT_EQ(symbol->dataType, DT_LONG);
  EXPECT_EQ(static_cast<ConstantSymbol*>(symbol)->value, 1.0);
  EXPECT_EQ(symbol->table, Job().globalScope);
  EXPECT_TRUE(symbol->visibility & VISIBLE_EVERYWHERE);
  EXPECT_TRUE(symbol->nameBorrowed);
  // Compares pointers on purpose: the symbol uses the name stored in the constant table and holds
  // no copy of it.
  EXPECT_EQ(symbol->name, FindHostConstant("TRUE")->name);
  // Found in the global table from then on, not made again.
  uint16_t count = Job().globalScope->count;
  EXPECT_EQ(Job().globalScope->Find("TRUE", DT_VOID, SK_CONSTANT), symbol);
  EXPECT_EQ(Job().globalScope->count, count);
}

// The search starts in a local scope, but the symbol must be put in the global one. There it
// survives the end of the procedure and serves the others.
TEST_F(BuiltinLookupTest, AConstantNamedInsideAProcedureLandsInTheGlobalScope) {
  SymbolTable* locals = SymbolTable::Create(Job().globalScope, 8);
  Symbol* symbol = locals->Find("TYP_POSTITFLD", DT_VOID, SK_CONSTANT);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->table, Job().globalScope);
  EXPECT_EQ(static_cast<ConstantSymbol*>(symbol)->value, 21.0);
  delete locals;
}

// The program's constant is already in the scope when the search starts, so the lookup is not
// needed and the table's value of 1 does not replace -1.
TEST_F(BuiltinLookupTest, AProgramsOwnConstantHidesTheTables) {
  ConstantSymbol* own = ConstantSymbol::Create(Job().globalScope, "TRUE");
  ASSERT_NE(own, nullptr);
  own->value = -1.0;
  EXPECT_EQ(Job().globalScope->Find("TRUE", DT_VOID, SK_CONSTANT), own);
  EXPECT_EQ(own->value, -1.0);
}

TEST_F(BuiltinLookupTest, ProceduresComeFromTheLibraryThenTheHostCommands) {
  Symbol* bold = Job().globalScope->Find("SETBOLD", DT_VOID, SK_PROCEDURE);
  Symbol* size = Job().globalScope->Find("SETSIZE", DT_VOID, SK_PROCEDURE);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(size, nullptr);
  // One entry for each name: SETBOLD is in both tables, but the maker must be asked for it only
  // once.
  ASSERT_EQ(made.size(), 2u);
  // The library's row wins for SETBOLD. SETSIZE is not in the library, so its search goes on to
  // the host commands.
  EXPECT_EQ(made[0], &kLibrary[1]);
  EXPECT_EQ(made[1], FindHostCommand("SETSIZE"));
  EXPECT_EQ(made[1]->commandNumber, 1402);
  // The symbol made is what later lookups find.
  EXPECT_EQ(Job().globalScope->Find("SETSIZE", DT_VOID, SK_PROCEDURE), size);
  EXPECT_EQ(made.size(), 2u);
}

// A name must match in spelling and in kind. SETBOLD exists as a procedure but not as a variable
// or constant, and TRUE only as a constant.
TEST_F(BuiltinLookupTest, UnknownNamesAndOtherKindsFindNothing) {
  EXPECT_EQ(Job().globalScope->Find("NOSUCHCOMMAND", DT_VOID, SK_PROCEDURE), nullptr);
  EXPECT_EQ(Job().globalScope->Find("setbold", DT_VOID, SK_PROCEDURE), nullptr);
  EXPECT_EQ(Job().globalScope->Find("SETBOLD", DT_VOID, SK_VARIABLE), nullptr);
  EXPECT_EQ(Job().globalScope->Find("TRUE", DT_VOID, SK_PROCEDURE), nullptr);
  EXPECT_EQ(Job().globalScope->Find("SETBOLD", DT_VOID, SK_CONSTANT), nullptr);
  EXPECT_TRUE(made.empty());
  // A failed search must leave nothing behind, neither an empty symbol nor one of the wrong kind.
  EXPECT_EQ(Job().globalScope->count, 0);
}

TEST_F(BuiltinLookupTest, WithoutAMakerNoProcedureIsMade) {
  SetBuiltinProcedures(nullptr, nullptr);
  // SETBOLD is still in the host's own table, so the null result comes from the missing maker and
  // not from an unknown name.
  EXPECT_EQ(Job().globalScope->Find("SETBOLD", DT_VOID, SK_PROCEDURE), nullptr);
  // The host constants need no maker.
  EXPECT_NE(Job().globalScope->Find("SET_ON", DT_VOID, SK_CONSTANT), nullptr);
}

}  // namespace
}  // namespace mirel::test
