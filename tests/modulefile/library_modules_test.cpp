// LIBRARY modules: found beside the program or in the include folder, read
// from their module files, loaded and called together with the program.
#include "host/loader/library_modules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/error_codes.h"
#include "compiler/modulefile/module_file.h"
#include "host/loader/loader.h"
#include "host/loader/native_resolver.h"
#include "runtime/vm/vm.h"
#include "tests/modulefile/module_file_fixture.h"
#include "tests/support/image_builder.h"

using namespace mirel;
using namespace mirel::test;
using mirel::host::LibraryModules;

namespace {

// A LIBRARY module with FUNCTION TWICE(X): TWICE = X * 2.
PROGRAMIMAGE* twiceModule() {
  ImageBuilder b("tools.bas");
  int16_t code = b.codeArea();
  // The module's own code is just this END at the start; the procedure's code follows it and is
  // reached only through its entry.
  b.emit(OP_END);
  // emit() returns the position of the instruction, which serves as the procedure's entry. The
  // argument is the 4-byte address of X, so the load goes through it, and the 4 in OP_RET matches
  // the 4 argument bytes declared below.
  uint16_t entry = b.emit(OP_LD + DT_DOUBLE, AM_BYREF, 0);
  b.emit(OP_MUL + DT_DOUBLE, AM_CONST, b.addDouble(2.0));
  b.emit(OP_RET, AM_IMM, 4);
  b.procedure(code, "TWICE#BDD", entry, 4, DT_DOUBLE);
  return b.image();
}

// A program naming the LIBRARY module `library` and calling TWICE(21);
// `native` names a shared library by LIB as well, which is no module.
PROGRAMIMAGE* callingProgram(const char* library) {
  ImageBuilder b("main.bas");
  b.dataArea(16);
  int16_t code = b.codeArea();
  b.library(library);
  // The ABS entry below refers to this library and is never called; it is there to make libc.so.6
  // a native library, while nothing refers to `library`.
  int16_t libc = b.library("libc.so.6");
  b.external(code, "TWICE#BDD", 0, 4, DT_DOUBLE);
  b.external(code, "ABS#CLL", 1, 4, DT_LONG, libc);
  // TWICE takes its parameter by reference, so the address of the double at 0 is pushed, not its
  // value. The result goes to offset 8.
  b.emit(OP_PUSHADDR + DT_DOUBLE, AM_DATA, 0);
  b.emit(OP_CALL, AM_IMMCODE, 1);
  b.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);
  b.emit(OP_END);
  return b.image();
}

}  // namespace

TEST_F(ModuleFileTest, OnlyLibrariesThatNoProcedureNamesByLibAreModules) {
  ImagePtr program(callingProgram("tools"));
  EXPECT_EQ(host::libraryModuleNames(*program), std::vector<std::string>{"tools"});
}

TEST_F(ModuleFileTest, AProgramFindsItsLibraryModuleBesideItselfAndCallsIt) {
  ImagePtr tools(twiceModule());
  ASSERT_EQ(SaveModuleFile(*tools, path("tools.mrm").c_str()), 0);
  // main.mrm is never written: collect() gets the program as an image and its path only to know
  // where to search.
  ImagePtr program(callingProgram("tools"));

  LibraryModules libraries;
  LoadError error;
  std::string where;
  ASSERT_TRUE(libraries.collect(program.get(), path("main.mrm"), "", error, where))
      << error.code << " " << error.argument;
  ASSERT_EQ(libraries.images().size(), 1u);

  // The program comes first, so it is module 0 in loadedModuleData() below. The library's image is
  // only borrowed from `libraries`, which therefore has to outlive the loaded program.
  std::vector<PROGRAMIMAGE*> images{program.get(), libraries.images()[0]};
  NativeResolver resolver;
  LoadedProgram* loaded = loadProgram(images.data(), 2, &resolver, nullptr, error);
  ASSERT_NE(loaded, nullptr) << error.code << " " << error.argument;
  VMDATA* data = loadedModuleData(loaded, 0);
  unsigned char* area = corekit::farResolve(data->zoneBase[0], 16);
  // The argument can be set only now, as the data area is reached through the loaded module.
  store<double>(area, 21.0);
  {
    // The inner scope ends the VM before unloadProgram() takes away the data it works on.
    VM vm(nullptr, data);
    EXPECT_EQ(vm.RUN(), 0);
  }
  EXPECT_EQ(load<double>(area + 8), 42.0);
  unloadProgram(loaded);
}

TEST_F(ModuleFileTest, LibraryModulesAreSearchedInTheIncludeFolderAndInLowerCase) {
  std::string include = folder_ + "/lib";
  ASSERT_EQ(mkdir(include.c_str(), 0700), 0);
  ImagePtr tools(twiceModule());
  std::string file = include + "/tools.mrm";
  ASSERT_EQ(SaveModuleFile(*tools, file.c_str()), 0);
  ImagePtr program(callingProgram("TOOLS"));
  LoadError error;
  std::string where;
  {
    LibraryModules libraries;
    // No include folder is given and nothing lies beside the program, so the search fails and
    // names the library as the program spells it.
    EXPECT_FALSE(libraries.collect(program.get(), path("main.bas"), "", error, where));
    EXPECT_EQ(error.code, ERR_LIBRARY_NOT_FOUND);
    EXPECT_STREQ(error.argument, "TOOLS");
  }
  {
    // A new collector, so the image counted below can only come from this search.
    LibraryModules libraries;
    EXPECT_TRUE(libraries.collect(program.get(), path("main.bas"), include, error, where));
    EXPECT_EQ(libraries.images().size(), 1u);
  }
  // A damaged module file is refused with its own code and its path.
  writeFile(file, Bytes{'M', 'R', 'M', '0', 1, 1});
  {
    // The file is found but holds only six bytes, less than a header. That must not be reported as
    // a library not found.
    LibraryModules libraries;
    EXPECT_FALSE(libraries.collect(program.get(), path("main.bas"), include, error, where));
    EXPECT_EQ(error.code, ERR_BAD_MODULE);
    EXPECT_EQ(where, file);
  }
  // This file isn't in files_, and rmdir() removes only empty folders: the file has to go first,
  // then lib, before TearDown() removes the folder around it.
  std::remove(file.c_str());
  rmdir(include.c_str());
}
