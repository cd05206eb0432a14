// The command table against the compiler's vocabulary: every command has
// its row, under its number, and every row that does something has a
// function.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compiler/vocabulary/host_command_table.h"
#include "host/document/commands.h"
#include "tests/document/document_fixture.h"

namespace mirel::document {
namespace {

TEST(CommandTable, HasOneRowForEveryCommandOfTheVocabulary) {
  ASSERT_EQ(COMMAND_TABLE_SIZE, size_t(HOST_COMMAND_COUNT));
  std::set<std::string> names;
  for (const CommandRow& row : COMMAND_TABLE) names.insert(row.name);
  for (int i = 0; i < HOST_COMMAND_COUNT; ++i) {
    const ProcEntry& entry = HostCommandTable[i];
    EXPECT_TRUE(names.count(entry.name)) << entry.name;
    const CommandRow* row = findCommand(entry.commandNumber);
    ASSERT_NE(row, nullptr) << entry.name;
    // The first row of a shared number serves it; the others carry it too.
    bool found = false;
    for (const CommandRow& r : COMMAND_TABLE)
      if (std::string(r.name) == entry.name) found = r.number == entry.commandNumber;
    EXPECT_TRUE(found) << entry.name << " has another number in the table";
  }
}

TEST(CommandTable, RowsThatActHaveAFunctionAndTheRestSaySo) {
  for (const CommandRow& row : COMMAND_TABLE) {
    if (row.kind == CommandKind::NONE) {
      EXPECT_EQ(row.run, nullptr) << row.name;
      EXPECT_EQ(std::string(row.does).rfind("accepted, no effect", 0), 0u) << row.name;
    } else {
      EXPECT_NE(row.run, nullptr) << row.name;
    }
  }
}

// Every command runs with no arguments and with wrong ones without
// harming the document: it either works or fails and leaves it whole.
TEST(CommandTable, EveryCommandSurvivesMissingAndOddArguments) {
  for (const CommandRow& row : COMMAND_TABLE) {
    DocumentHost host(testing::fixedSettings());
    host.call(1331, {CommandArg::of(std::string("One two. Three\r\nfour"))});
    host.call(1907, {});
    std::vector<std::vector<CommandArg>> tries = {
        {},
        {CommandArg::of(-1.0), CommandArg::of(-1.0), CommandArg::of(-1.0)},
        {CommandArg::of(std::string("zz")), CommandArg::of(1e12), CommandArg::omitted()},
    };
    for (const auto& args : tries) {
      std::string before = showDocument(host.current());
      CommandResult r = host.call(row.number, args);
      if (r.error && (row.kind == CommandKind::EDIT || row.kind == CommandKind::TEXT_EDIT)) {
        EXPECT_EQ(showDocument(host.current()), before) << row.name;
      }
    }
  }
}

TEST(CommandTable, AnUnknownNumberIsAnUnknownLink) {
  DocumentHost host;
  EXPECT_EQ(host.call(1000, {}).error, 994);
  EXPECT_EQ(host.call(2026, {}).number, 994);
}

}  // namespace
}  // namespace mirel::document
