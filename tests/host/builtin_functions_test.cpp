// The one list of built-in functions seen from both sides: every function
// the compiler calls in the run time links, with the decorated name, argument
// block and result the compiler gives its calls, to the entry of its own row;
// the functions the compiler compiles inline have no entry.
#include "common/builtin_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "compiler/expressions/builtin_table.h"
#include "compiler/expressions/call_compiler.h"
#include "host/loader/builtin_resolver.h"
#include "runtime/library/procedure_tables.h"
#include "tests/codegen/codegen_fixture.h"

namespace mirel::test {
namespace {

struct Row {
  builtins::Place place;
  const char* name;
  const char* decorated;  // null for INLINE rows
  const char* description;
};

#define MIREL_TEST_ROW(place, name, result, arguments, decorated, entry, description) \
  Row{builtins::place, name, decorated, description},
const Row kRows[] = {MIREL_BUILTIN_FUNCTIONS(MIREL_TEST_ROW)};

// The entry of the table record named `decorated`, or null.
BuiltinEntry entryNamed(const char* decorated) {
  for (const MRPROCDEF* table : {GETSTDFUNCS(), GETHELPERFUNCS()})
    for (const MRPROCDEF* r = table; r->name != nullptr; ++r)
      if (std::strcmp(r->name, decorated) == 0) return r->entry;
  return nullptr;
}

const Row* rowNamed(const char* name) {
  for (const Row& row : kRows)
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

using BuiltinFunctions = CodegenTest;

TEST_F(BuiltinFunctions, EveryCompilerCallLinksToTheEntryOfItsRow) {
  // The names whose letters behind '#' differ between the two sides.
  const std::set<std::string> differing = {"@WRF", "UNLOCK", "MKS", "MKSMBF", "LCLOSE"};
  BuiltinResolver resolver;
  int linked = 0, inlined = 0;
  for (int i = 0; i < BUILTIN_COUNT; ++i) {
    const ProcEntry& proc = BuiltinTable[i];
    SCOPED_TRACE(proc.name);
    const Row* row = rowNamed(proc.name);
    ASSERT_NE(row, nullptr);
    Symbol* symbol = MakeBuiltinProc(proc, *Job().globalScope);
    ASSERT_NE(symbol, nullptr);
    auto* call = static_cast<ProcedureSymbol*>(symbol);
    std::string decorated = call->DecoratedName();
    LinkRequest request{decorated.c_str(),
                        uint16_t(std::strlen(proc.name)),
                        'X',
                        nullptr,
                        "TEST",
                        call->ParamBytes(),
                        proc.resultType,
                        0};
    LINKENTRY entry{};
    LoadError error;
    bool found = resolver.resolveBuiltin(request, entry, error);
    if (row->place == builtins::INLINE) {
      EXPECT_FALSE(found);
      ++inlined;
      continue;
    }
    ASSERT_TRUE(found) << decorated;
    EXPECT_EQ(entry.target, reinterpret_cast<void*>(entryNamed(row->decorated)));
    EXPECT_EQ(decorated == row->decorated, differing.count(proc.name) == 0)
        << decorated << " / " << row->decorated;
    ++linked;
  }
  EXPECT_EQ(linked, 99);
  EXPECT_EQ(inlined, 8);
}

// The run time's tables hold exactly the rows that are not INLINE, each
// under its row's decorated name; only @PRFS is unknown to the compiler.
TEST_F(BuiltinFunctions, TheRunTimeTablesHoldTheRowsWithEntries) {
  std::set<std::string> inTables;
  for (const MRPROCDEF* table : {GETSTDFUNCS(), GETHELPERFUNCS()})
    for (const MRPROCDEF* r = table; r->name != nullptr; ++r) {
      std::string base(r->name, std::strcspn(r->name, "#"));
      const Row* row = rowNamed(base.c_str());
      ASSERT_NE(row, nullptr) << r->name;
      EXPECT_STREQ(row->decorated, r->name);
      EXPECT_EQ(FindProcEntry(BuiltinTable, base.c_str()) == nullptr,
                row->place == builtins::HELPER_ALIAS)
          << r->name;
      inTables.insert(base);
    }
  for (const Row& row : kRows)
    EXPECT_EQ(inTables.count(row.name) == 1, row.place != builtins::INLINE) << row.name;
}

// Every row says in one line what it does, as the editor's hover and the
// guide's table show it: a function's line begins with the call as a
// program writes it (STRING@ is written STRING$), a statement helper's with
// the statement it serves; nothing that would break the guide's table.
TEST(BuiltinDescriptions, EveryRowHasOneLineThatNamesIt) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.description, nullptr);
    std::string text = row.description;
    EXPECT_GT(text.size(), std::strlen(row.name) + 4);
    EXPECT_EQ(text.find_first_of("|\n\r`"), std::string::npos) << text;
    EXPECT_NE(text.find(": "), std::string::npos) << text;
    std::string name = row.name;
    if (name[0] == '@') {
      EXPECT_EQ(text.rfind("helper of ", 0), 0u) << text;
    } else {
      if (name.back() == '@') name.pop_back();
      EXPECT_EQ(text.rfind(name, 0), 0u) << text;
      char after = text[name.size()];
      EXPECT_TRUE(after == '$' || after == '(' || after == '[' || after == ':' || after == ' ')
          << text;
    }
    EXPECT_STREQ(builtins::descriptionOf(row.name), row.description);
  }
  EXPECT_EQ(builtins::descriptionOf("NOSUCH"), nullptr);
}

}  // namespace
}  // namespace mirel::test
