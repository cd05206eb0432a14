// The hashed indexes of the fixed name tables find exactly what a search
// from the first record finds: every name of every table, the first of a
// name that appears twice, and nothing for prefixes, extensions and
// unknown names.
#include "compiler/vocabulary/name_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/datatype.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/host_constant_table.h"
#include "compiler/vocabulary/proc_entry.h"

using namespace mirel;

namespace {

TEST(NameIndex, FindsWhatTheLinearSearchFinds) {
  for (const ProcEntry* e = HostCommandTable; e->name[0] != '\0'; ++e) {
    EXPECT_EQ(FindHostCommand(e->name), FindProcEntry(HostCommandTable, e->name)) << e->name;
    std::string longer = std::string(e->name) + "X";
    EXPECT_EQ(FindHostCommand(longer.c_str()), FindProcEntry(HostCommandTable, longer.c_str()));
    std::string shorter(e->name, std::strlen(e->name) - 1);
    EXPECT_EQ(FindHostCommand(shorter.c_str()), FindProcEntry(HostCommandTable, shorter.c_str()));
  }
  for (int i = 0; i < HOST_CONSTANT_COUNT; ++i)
    EXPECT_EQ(FindHostConstant(HostConstantTable[i].name), &HostConstantTable[i]);
  for (const char* unknown : {"", "SETBOLDX", "SET_O", "set_on", "A"}) {
    EXPECT_EQ(FindHostCommand(unknown), nullptr) << unknown;
    EXPECT_EQ(FindHostConstant(unknown), nullptr) << unknown;
  }
}

TEST(NameIndex, TheFirstRecordOfANameWinsAndLengthsAreExact) {
  const ProcEntry table[] = {{"AB", DT_VOID, "", 1},
                             {"ABC", DT_VOID, "", 2},
                             {"AB", DT_VOID, "", 3},
                             {"", DT_VOID, "", 0}};
  NameIndex<ProcEntry> index(table);
  EXPECT_EQ(index.find("AB", 2), &table[0]);
  EXPECT_EQ(index.find("ABC", 3), &table[1]);
  EXPECT_EQ(index.find("ABC", 2), &table[0]);
  EXPECT_EQ(index.find("A", 1), nullptr);
  EXPECT_EQ(index.find("ABCD", 4), nullptr);
  NameIndex<ProcEntry> empty(nullptr);
  EXPECT_EQ(empty.find("AB", 2), nullptr);
}

}  // namespace
