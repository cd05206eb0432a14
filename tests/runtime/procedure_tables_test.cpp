// The run time's procedure tables: their shape (count, order, well-formed
// names), the entries that share one function, lookup by base name, and the
// entries that report 73.
#include "runtime/library/procedure_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/library/mbf_conversions.h"
#include "runtime/vm/vm.h"

namespace mirel::test {
namespace {

using library::findProcedure;

struct TableInfo {
  const char* label;
  const MRPROCDEF* (*get)();
  int count;
};
const TableInfo kTables[] = {
    {"standard", GETSTDFUNCS, library::STDFUNC_COUNT},
    {"helper", GETHELPERFUNCS, library::HELPERFUNC_COUNT},
};

std::vector<const MRPROCDEF*> allRecords() {
  std::vector<const MRPROCDEF*> records;
  for (const TableInfo& table : kTables)
    for (const MRPROCDEF* r = table.get(); r->name != nullptr; ++r) records.push_back(r);
  return records;
}

std::string baseOf(const char* name) { return std::string(name, std::strcspn(name, "#")); }

TEST(ProcedureTables, EndAtTheNullRecordAfterTheirCount) {
  EXPECT_EQ(library::STDFUNC_COUNT, 40);
  EXPECT_EQ(library::HELPERFUNC_COUNT, 60);
  for (const TableInfo& table : kTables) {
    int count = 0;
    const MRPROCDEF* r = table.get();
    for (; r->name != nullptr; ++r) ++count;
    EXPECT_EQ(count, table.count) << table.label;
    EXPECT_EQ(r->entry, nullptr) << table.label;
  }
}

TEST(ProcedureTables, AreSortedByTheBytesOfTheFullName) {
  for (const TableInfo& table : kTables) {
    const MRPROCDEF* records = table.get();
    for (int i = 1; i < table.count; ++i)
      EXPECT_LT(std::strcmp(records[i - 1].name, records[i].name), 0)
          << records[i - 1].name << " / " << records[i].name;
  }
}

// BASE#X<result><parameters>: a base of upper-case letters, digits and '@',
// kind X, a result letter, parameter letters; every record has an entry.
TEST(ProcedureTables, HoldWellFormedNamesWithEntries) {
  for (const MRPROCDEF* r : allRecords()) {
    SCOPED_TRACE(r->name);
    EXPECT_NE(r->entry, nullptr);
    std::string name = r->name;
    size_t hash = name.find('#');
    ASSERT_NE(hash, std::string::npos);
    ASSERT_GT(hash, 0u);
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@"), hash);
    ASSERT_GE(name.size(), hash + 3);
    EXPECT_EQ(name[hash + 1], 'X');
    EXPECT_NE(std::strchr("ILDCFV", name[hash + 2]), nullptr);
    EXPECT_EQ(name.find_first_not_of("ILSDCFA", hash + 3), std::string::npos);
  }
}

TEST(ProcedureTables, BaseNamesAreUniqueAcrossBothTables) {
  std::set<std::string> bases;
  for (const MRPROCDEF* r : allRecords())
    EXPECT_TRUE(bases.insert(baseOf(r->name)).second) << r->name;
  EXPECT_EQ(bases.size(), 100u);
}

// Exactly three pairs of names share a function; every other record has one
// of its own, so no name is linked to another name's behaviour.
TEST(ProcedureTables, OnlyTheThreeNamedPairsShareAnEntry) {
  std::map<BuiltinEntry, std::set<std::string>> byEntry;
  for (const MRPROCDEF* r : allRecords()) byEntry[r->entry].insert(r->name);
  std::set<std::set<std::string>> shared;
  for (const auto& [entry, names] : byEntry)
    if (names.size() > 1) shared.insert(names);
  const std::set<std::set<std::string>> expected = {
      {"SPACE#XFI", "SPC#XFI"},
      {"@PRF#XVF", "@PRFS#XVF"},
      {"ENDPRINT#XV", "LCLOSE#XV"},
  };
  EXPECT_EQ(shared, expected);
}

TEST(ProcedureTables, EveryRecordIsFoundByItsBaseName) {
  for (const TableInfo& table : kTables) {
    const MRPROCDEF* records = table.get();
    for (int i = 0; i < table.count; ++i) {
      std::string base = baseOf(records[i].name);
      EXPECT_EQ(findProcedure(records, table.count, base.c_str(), base.size()), &records[i])
          << records[i].name;
    }
  }
}

struct Lookup {
  const char* name;   // looked up up to its first '#'
  const char* found;  // full name of the record, or null
};

class ProcedureLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(ProcedureLookup, MatchesTheBaseExactly) {
  const Lookup& c = GetParam();
  size_t length = std::strcspn(c.name, "#");
  const MRPROCDEF* hit = findProcedure(GETSTDFUNCS(), library::STDFUNC_COUNT, c.name, length);
  if (hit == nullptr)
    hit = findProcedure(GETHELPERFUNCS(), library::HELPERFUNC_COUNT, c.name, length);
  if (c.found == nullptr) {
    EXPECT_EQ(hit, nullptr) << hit->name;
  } else {
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(hit->name, c.found);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ProcedureLookup,
                         ::testing::Values(
                             // The compiler's letters differ behind '#' for these five.
                             Lookup{"@WRF#XVF", "@WRF#XVI"}, Lookup{"UNLOCK#XVI", "UNLOCK#XCI"},
                             Lookup{"MKS#XFD", "MKS#XFS"}, Lookup{"MKSMBF#XCD", "MKSMBF#XCS"},
                             Lookup{"LCLOSE#XVC", "LCLOSE#XV"},
                             // Names that are prefixes or extensions of others.
                             Lookup{"STRING#XFIF", "STRING#XFIF"},
                             Lookup{"STRING@#XFII", "STRING@#XFII"}, Lookup{"@IN#XVII", "@IN#XVII"},
                             Lookup{"@INLN", "@INLN#XCI"}, Lookup{"LEN", "LEN#XDF"},
                             Lookup{"@LEN", "@LEN#XDA"}, Lookup{"ERR", "ERR#XD"},
                             Lookup{"ERROR", "ERROR#XVI"}, Lookup{"@PR", nullptr},
                             Lookup{"LE", nullptr}, Lookup{"LENGTH", nullptr}, Lookup{"", nullptr},
                             Lookup{"abs", nullptr}, Lookup{"ZZZ", nullptr}, Lookup{"@", nullptr}));

// Entries that report 73 "Nicht implementiert": the binary-format
// conversions. They store nothing, so the caller's zeroed result stays the
// neutral value.
class ReportsNotImplemented : public ::testing::TestWithParam<BuiltinEntry> {
 protected:
  void SetUp() override { ERRCODE = 0; }
  void TearDown() override { ERRCODE = 0; }
};

TEST_P(ReportsNotImplemented, WithCode73AndNoResult) {
  unsigned char arguments[8] = {};
  unsigned char result[32] = {};
  GetParam()(arguments, result);
  EXPECT_EQ(ERRCODE, ERR_NOT_IMPLEMENTED);
  for (unsigned char byte : result) EXPECT_EQ(byte, 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, ReportsNotImplemented,
                         ::testing::Values(library::CVSMBF, library::CVDMBF, library::MKSMBF,
                                           library::MKDMBF));

}  // namespace
}  // namespace mirel::test
