// The host's resolver for run-time library functions and host commands:
// every table name and every form the compiler writes resolves, calls that
// do not fit the entry are refused, and the loader links through it.
#include "host/loader/builtin_resolver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "host/loader/loader.h"
#include "runtime/library/procedure_tables.h"
#include "tests/support/image_builder.h"

namespace mirel::test {
namespace {

LinkRequest requestFor(const char* name, uint16_t argBytes, int16_t resultType,
                       uint16_t declNumber = 0) {
  const char* hash = std::strchr(name, '#');
  return LinkRequest{name,
                     uint16_t(hash ? hash - name : std::strlen(name)),
                     hash && hash[1] ? hash[1] : '\0',
                     nullptr,
                     "TEST",
                     argBytes,
                     resultType,
                     declNumber};
}

// The DATATYPE a table's result letter stands for.
int16_t typeOfLetter(char letter) {
  switch (letter) {
    case 'I':
      return DT_INTEGER;
    case 'L':
      return DT_LONG;
    case 'D':
      return DT_DOUBLE;
    case 'C':
      return DT_STRING;
    case 'F':
      return DT_FIXSTRING;
    default:
      return DT_VOID;
  }
}

BuiltinEntry entryNamed(const char* name) {
  for (const MRPROCDEF* table : {GETSTDFUNCS(), GETHELPERFUNCS()})
    for (const MRPROCDEF* r = table; r->name; ++r)
      if (std::strcmp(r->name, name) == 0) return r->entry;
  return nullptr;
}

TEST(BuiltinResolver, ResolvesEveryTableNameToItsEntry) {
  BuiltinResolver resolver;
  int resolved = 0;
  for (const MRPROCDEF* table : {GETSTDFUNCS(), GETHELPERFUNCS()}) {
    for (const MRPROCDEF* r = table; r->name; ++r) {
      const char* letters = std::strchr(r->name, '#') + 2;
      LinkRequest request =
          requestFor(r->name, uint16_t(4 * std::strlen(letters + 1)), typeOfLetter(letters[0]));
      LINKENTRY entry{};
      LoadError error;
      ASSERT_TRUE(resolver.resolveBuiltin(request, entry, error)) << r->name;
      EXPECT_EQ(entry.target, reinterpret_cast<void*>(r->entry)) << r->name;
      EXPECT_FALSE(error);
      ++resolved;
    }
  }
  EXPECT_EQ(resolved, 100);
}

struct BuiltinCase {
  const char* name;  // as the module names it
  uint16_t argBytes;
  int16_t resultType;
  const char* linkedTo;  // the table record, or null when refused
};

class BuiltinCall : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinCall, ResolvesWhenTheCallFitsTheEntry) {
  const BuiltinCase& c = GetParam();
  BuiltinResolver resolver;
  LINKENTRY entry{};
  LoadError error;
  bool found = resolver.resolveBuiltin(requestFor(c.name, c.argBytes, c.resultType), entry, error);
  EXPECT_FALSE(error);
  if (c.linkedTo == nullptr) {
    EXPECT_FALSE(found);
    EXPECT_EQ(entry.target, nullptr);
  } else {
    ASSERT_TRUE(found);
    EXPECT_EQ(entry.target, reinterpret_cast<void*>(entryNamed(c.linkedTo)));
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, BuiltinCall,
                         ::testing::Values(
                             // The compiler's letters differ from the table's behind '#'.
                             BuiltinCase{"@WRF#XVF", 4, DT_VOID, "@WRF#XVI"},
                             BuiltinCase{"UNLOCK#XVI", 4, DT_VOID, "UNLOCK#XCI"},
                             BuiltinCase{"MKS#XFD", 4, DT_FIXSTRING, "MKS#XFS"},
                             BuiltinCase{"MKSMBF#XCD", 4, DT_STRING, "MKSMBF#XCS"},
                             BuiltinCase{"LCLOSE#XVC", 4, DT_VOID, "LCLOSE#XV"},
                             // Omitted optional arguments still take their 4 bytes.
                             BuiltinCase{"MID#XFFII", 12, DT_FIXSTRING, "MID#XFFII"},
                             BuiltinCase{"SPC#XFI", 4, DT_FIXSTRING, "SPACE#XFI"},
                             // A result nobody reads may be dropped.
                             BuiltinCase{"VAL#XVC", 4, DT_VOID, "VAL#XDC"},
                             // Unknown bases, prefixes and case.
                             BuiltinCase{"NOSUCH#XV", 0, DT_VOID, nullptr},
                             BuiltinCase{"AB#XDD", 4, DT_DOUBLE, nullptr},
                             BuiltinCase{"abs#XDD", 4, DT_DOUBLE, nullptr},
                             BuiltinCase{"SETBOLD#XVI", 4, DT_VOID, nullptr},
                             // Fewer addresses than the entry reads.
                             BuiltinCase{"MID#XFFI", 8, DT_FIXSTRING, nullptr},
                             BuiltinCase{"ABS#XD", 0, DT_DOUBLE, nullptr},
                             // A result the entry does not store: ABS stores a double, which the
                             // machine would take for a text pointer.
                             BuiltinCase{"ABS#XCD", 4, DT_STRING, nullptr},
                             BuiltinCase{"LEFT#XDFI", 8, DT_DOUBLE, nullptr}));

struct HostCase {
  const char* name;
  uint16_t declNumber;  // as the compiler recorded it
  uint16_t argBytes;
  int16_t resultType;
  uint16_t command;  // 0: refused
};

class HostCommandCall : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostCommandCall, TakesItsCommandNumber) {
  const HostCase& c = GetParam();
  BuiltinResolver resolver;
  LINKENTRY entry{};
  LoadError error;
  bool found = resolver.resolveHostCommand(
      requestFor(c.name, c.argBytes, c.resultType, c.declNumber), entry, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(found, c.command != 0);
  EXPECT_EQ(entry.command, c.command);
}

INSTANTIATE_TEST_SUITE_P(Commands, HostCommandCall,
                         ::testing::Values(HostCase{"SETBOLD#CVI", 1405, 4, DT_VOID, 1405},
                                           HostCase{"SETFONT#CVFIII", 1401, 16, DT_VOID, 1401},
                                           HostCase{"SETNUMON#CVF", 1138, 4, DT_VOID, 1138},
                                           HostCase{"SETBULLETON#CV", 1138, 0, DT_VOID, 1138},
                                           HostCase{"GETSELECTEDTEXT#CC", 2000, 0, DT_STRING, 2000},
                                           HostCase{"GETCURSORXPOS#CL", 2023, 0, DT_LONG, 2023},
                                           // A command named with kind X and no number: by name.
                                           HostCase{"SETBOLD#XVI", 0, 4, DT_VOID, 1405},
                                           // A procedure declared with its own LINK number.
                                           HostCase{"MYCOMMAND#CVI", 1234, 4, DT_VOID, 1234},
                                           // No number and no command of that name.
                                           HostCase{"NOSUCH#XV", 0, 0, DT_VOID, 0},
                                           HostCase{"setbold#XVI", 0, 4, DT_VOID, 0},
                                           // Letters that do not describe the argument block or
                                           // the result: the host would read past the block or the
                                           // machine would misread the result.
                                           HostCase{"SETBOLD#CVI", 1405, 8, DT_VOID, 0},
                                           HostCase{"SETFONT#CVFIII", 1401, 4, DT_VOID, 0},
                                           HostCase{"SETBOLD#CV", 1405, 4, DT_VOID, 0},
                                           HostCase{"GETSELECTEDTEXT#CC", 2000, 0, DT_INTEGER, 0},
                                           HostCase{"GETSELECTEDTEXT#CI", 2000, 0, DT_STRING, 0},
                                           HostCase{"SETBOLD", 1405, 4, DT_VOID, 0}));

// ------------------------------------------------------------ through the loader

struct ProgramDeleter {
  void operator()(LoadedProgram* program) const { unloadProgram(program); }
};
using ProgramPtr = std::unique_ptr<LoadedProgram, ProgramDeleter>;

ProgramPtr load(const ImageBuilder& builder, LoadError& error) {
  std::unique_ptr<PROGRAMIMAGE, ImageDeleter> image(builder.image());
  PROGRAMIMAGE* images[] = {image.get()};
  BuiltinResolver resolver;
  return ProgramPtr(loadProgram(images, 1, &resolver, nullptr, error));
}

TEST(BuiltinResolver, LinksAModulesLibraryCallsAndHostCommands) {
  ImageBuilder b;
  int16_t code = b.codeArea();
  b.external(code, "ABS#XDD", 0, 4, DT_DOUBLE);
  b.external(code, "MKS#XFD", 1, 4, DT_FIXSTRING);
  b.external(code, "SETFONT#CVFIII", 2, 16, DT_VOID, 0, 1401);
  b.external(code, "GETCURSORXPOS#CL", 3, 0, DT_LONG, 0, 2023);
  LoadError error;
  ProgramPtr program = load(b, error);
  ASSERT_NE(program, nullptr) << error.code << " " << error.argument;
  const LINKENTRY* links = loadedModuleData(program.get(), 0)->linkTable;

  EXPECT_EQ(links[0].linkKind, LINKKIND_BUILTIN);
  EXPECT_EQ(links[0].target, reinterpret_cast<void*>(entryNamed("ABS#XDD")));
  EXPECT_EQ(links[1].linkKind, LINKKIND_BUILTIN);
  EXPECT_EQ(links[1].target, reinterpret_cast<void*>(entryNamed("MKS#XFS")));
  EXPECT_EQ(links[2].linkKind, LINKKIND_HOST);
  EXPECT_EQ(links[2].command, 1401);
  EXPECT_EQ(links[3].linkKind, LINKKIND_HOST);
  EXPECT_EQ(links[3].command, 2023);
}

TEST(BuiltinResolver, AnUnknownLibraryCallFailsTheLoadWithItsName) {
  ImageBuilder b;
  b.external(b.codeArea(), "NOSUCH#XDD", 0, 4, DT_DOUBLE);
  LoadError error;
  ProgramPtr program = load(b, error);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(error.code, ERR_PROCEDURE_NOT_FOUND);
  EXPECT_STREQ(error.argument, "NOSUCH#XDD");
}

}  // namespace
}  // namespace mirel::test
