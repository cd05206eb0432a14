// A host can confine the programs it runs: a refused path or RUN fails as
// "Zugriff verweigert" (trappable), and nothing happens to the file system.
#include "platform/file_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/memory_access.h"
#include "host/inspect/module_variables.h"
#include "host/loader/builtin_resolver.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"
#include "tests/support/compile_harness.h"

namespace mirel::test {
namespace {

// The comparison is on the exact spelling, so another way of writing the same file, such as
// "./allowed.txt", counts as refused.
bool OnlyAllowedTxt(const char* path) { return std::string(path) == "allowed.txt"; }

class FileGuardTest : public testing::Test {
 protected:
  // The old working directory is saved before the switch, because the programs and the checks use
  // relative names that must land in the temporary folder.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    corekit::FileGuard guard;
    guard.pathAllowed = &OnlyAllowedTxt;
    guard.processesAllowed = false;
    corekit::setFileGuard(guard);
  }
  // Leaves the temporary folder before the fixture's members, folder_ among them, are destroyed.
  void TearDown() override {
    corekit::setFileGuard(corekit::FileGuard{});
    std::filesystem::current_path(previous_);
  }

  // Runs the program; returns the ERR value it stored in E.
  int run(const std::string& body) {
    CompileHarness harness;
    harness.options().warningLevel = 0;
    // The handler at H stores ERR in E and resumes, so a trapped error still reaches END and RUN
    // returns 0. Without an error E stays 0.
    PROGRAMIMAGE* image =
        harness.compile("ON ERROR GOTO H\n" + body + "\nEND\nH: E = ERR: RESUME NEXT\n");
    EXPECT_NE(image, nullptr) << testing::PrintToString(harness.diagnostics());
    // ASSERT_NE cannot be used in a function that returns a value, so the check is repeated as a
    // return; -1 matches no expected code.
    if (image == nullptr) return -1;
    PROGRAMIMAGE* images[1] = {image};
    BuiltinResolver resolver;
    LoadError error{};
    LoadedProgram* program = loadProgram(images, 1, &resolver, nullptr, error);
    EXPECT_NE(program, nullptr) << error.code;
    if (program == nullptr) return -1;
    {
      VM machine(nullptr, loadedModuleData(program, 0));
      EXPECT_EQ(machine.RUN(), 0);
    }
    // E must be read before unloadProgram(). It has no type suffix and is read as an 8-byte
    // double.
    int code = -1;
    ModuleVariable e;
    if (findModuleVariable(*loadedModuleView(program, 0), "E", e)) {
      corekit::FarPtr at = moduleVariableAddress(*loadedModuleData(program, 0), e);
      if (const unsigned char* bytes = corekit::farResolve(at, 8)) code = int(load<double>(bytes));
    }
    unloadProgram(program);
    return code;
  }

  TempFolder folder_;
  std::filesystem::path previous_;
};

TEST_F(FileGuardTest, RefusedOperationsFailAsAccessDeniedAndTouchNothing) {
  struct Case {
    const char* statement;
    const char* mustNotExist;
  };
  const Case cases[] = {
      {"OPEN \"O\", #1, \"other.txt\"", "other.txt"},
      {"MKDIR \"made\"", "made"},
      {"RUN \"touch ran\"", "ran"},
  };
  // Each statement runs in a freshly loaded program, so an E left by one case cannot pass for the
  // next.
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.statement), 70) << c.statement;
    EXPECT_FALSE(std::filesystem::exists(c.mustNotExist)) << c.statement;
  }
  // A result of 0 means the handler did not run. The file made here is then copied from C++,
  // without a program, to give KILL a target.
  EXPECT_EQ(run("OPEN \"O\", #1, \"allowed.txt\": PRINT #1, \"x\": CLOSE #1"), 0);
  EXPECT_TRUE(std::filesystem::exists("allowed.txt"));
  // KILL of an existing file that the guard does not allow leaves it.
  std::filesystem::copy_file("allowed.txt", "keep.txt");
  EXPECT_EQ(run("KILL \"keep.txt\""), 70);
  EXPECT_TRUE(std::filesystem::exists("keep.txt"));
}

}  // namespace
}  // namespace mirel::test
