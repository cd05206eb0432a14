// Faulty CLASS declarations, methods and uses of objects and the exact
// diagnostics they give (code, argument, line, column). Warnings are off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/compile_harness.h"
#include "tests/support/diagnostic_cases.h"

namespace mirel::test {
namespace {

DIAGNOSTIC_CASE_SUITE(ClassDiagnostics)

// A root class with a PUBLIC, a PRIVATE and a PROTECTED member.
#define ROOT_CLASS                                                           \
  "CLASS Root\nPUBLIC Open AS INTEGER\nHidden AS INTEGER\nPROTECTED Kin AS " \
  "INTEGER\nEND CLASS\n"
// A class whose constructor takes a parameter.
#define NEEDY_CLASS                                                            \
  "CLASS Needy\nPUBLIC\nSUB CONSTRUCTOR (BYVAL v AS INTEGER)\nEND CLASS\nSUB " \
  "Needy.CONSTRUCTOR (BYVAL v AS INTEGER)\nEND SUB\n"

const DiagnosticCase kCases[] = {
    {"ClassWithoutName", "CLASS\nEND CLASS\n", {{1001, "", 1, 6}}},
    {"ClassTwice", "CLASS A\nEND CLASS\nCLASS A\nEND CLASS\n", {{1049, "A", 3, 7}}},
    {"BaseWithoutName", "CLASS B PUBLIC\nEND CLASS\n", {{1001, "", 1, 15}}},
    {"UnknownBase", "CLASS B PUBLIC Nope\nEND CLASS\n", {{1062, "NOPE", 1, 16}}},
    {"HeaderLeftOver", "CLASS A 5\nEND CLASS\n", {{1004, "CRLF", 1, 9}}},
    {"ClassUnclosed", "CLASS A\nX AS INTEGER\n", {{1015, "END CLASS", 2, 13}}},
    {"VariableStringMember", "CLASS A\nS AS STRING\nEND CLASS\n", {{1012, "S", 2, 1}}},
    {"MemberOfBaseTwice",
     ROOT_CLASS "CLASS B PUBLIC Root\nOpen AS LONG\nEND CLASS\n",
     {{1049, "OPEN", 7, 1}}},
    {"ClassContainsItself", "CLASS A\nSelf AS A\nEND CLASS\n", {{1044, "", 2, 10}}},
    {"VirtualDataMember", "CLASS A\nVIRTUAL X AS INTEGER\nEND CLASS\n", {{1034, "VIRTUAL", 2, 1}}},
    {"MethodInType", "TYPE T\nSUB F\nEND TYPE\n", {{1064, "T", 2, 1}}},
    {"FunctionConstructor", "CLASS A\nFUNCTION CONSTRUCTOR\nEND CLASS\n", {{1004, "SUB", 2, 21}}},
    {"DestructorWithParameters",
     "CLASS A\nSUB DESTRUCTOR (X AS INTEGER)\nEND CLASS\n",
     {{1063, "", 2, 30}}},
    {"PascalVirtual", "CLASS A\nVIRTUAL SUB F PASCAL\nEND CLASS\n", {{1067, "F", 2, 13}}},
    {"ClassTooLarge",
     "CLASS A\nB AS STRING * 30000\nC AS STRING * 30000\nD AS STRING * 5499\nEND CLASS\n",
     {{1043, "A", 4, 19}}},
    {"ClassTooLargeWithBase",
     "CLASS A\nPUBLIC B AS STRING * 30000\nC AS STRING * 10000\nEND CLASS\nCLASS D PUBLIC "
     "A\nE AS STRING * 25500\nEND CLASS\n",
     {{1043, "D", 7, 10}}},
    {"PrivateOutside", ROOT_CLASS "DIM O AS Root\nPRINT O.Hidden\n", {{1060, "HIDDEN", 7, 9}}},
    {"ProtectedOutside", ROOT_CLASS "DIM O AS Root\nPRINT O.Kin\n", {{1061, "KIN", 7, 9}}},
    {"PublicInheritedPrivately",
     ROOT_CLASS "CLASS B PRIVATE Root\nEND CLASS\nDIM O AS B\nPRINT O.Open\n",
     {{1060, "OPEN", 9, 9}}},
    {"PublicInheritedProtected",
     ROOT_CLASS "CLASS B PROTECTED Root\nEND CLASS\nDIM O AS B\nPRINT O.Open\n",
     {{1061, "OPEN", 9, 9}}},
    {"PrivateFromDerivedMethod",
     ROOT_CLASS "CLASS B PUBLIC Root\nPUBLIC\nSUB F\nEND CLASS\nSUB B.F\nPRINT Hidden\nEND SUB\n",
     {{1060, "HIDDEN", 11, 7}}},
    {"PrivateFromOtherClassMethod",
     ROOT_CLASS
     "CLASS Other\nPUBLIC\nSUB F\nEND CLASS\nSUB Other.F\nDIM R AS Root\nPRINT R.Hidden\nEND SUB\n",
     {{1060, "HIDDEN", 12, 9}}},
    {"MethodNotDeclared", "CLASS A\nEND CLASS\nSUB A.G\nEND SUB\n", {{1016, "G", 3, 7}}},
    {"MethodOfNoClass", "SUB Nope.F\nEND SUB\n", {{1048, "", 1, 9}}},
    {"ConstructorCalledDirectly",
     "CLASS A\nPUBLIC\nSUB CONSTRUCTOR\nEND CLASS\nSUB A.CONSTRUCTOR\nEND SUB\nDIM O AS A\nCALL "
     "O.CONSTRUCTOR\n",
     {{1070, "", 8, 19}}},
    {"DestructorCalled",
     "CLASS A\nPUBLIC\nSUB DESTRUCTOR\nEND CLASS\nSUB A.DESTRUCTOR\nEND SUB\nDIM O AS A\nCALL "
     "O.DESTRUCTOR\n",
     {{1071, "", 8, 18}}},
    {"BaseConstructorNotCalled",
     NEEDY_CLASS "CLASS B PUBLIC Needy\nPUBLIC\nSUB CONSTRUCTOR\nEND CLASS\nSUB "
                 "B.CONSTRUCTOR\nPRINT 1\nEND SUB\n",
     {{1072, "", 12, 1}}},
    {"DerivedWithoutConstructor",
     NEEDY_CLASS "CLASS B PUBLIC Needy\nX AS INTEGER\nEND CLASS\nDIM O AS B\n",
     {{1072, "", 9, 10}}},
    {"DerivedWithMembersWithoutConstructor",
     NEEDY_CLASS "CLASS Part\nPUBLIC\nSUB CONSTRUCTOR\nEND CLASS\nSUB Part.CONSTRUCTOR\nEND "
                 "SUB\nCLASS B PUBLIC Needy\nP AS Part\nEND CLASS\n",
     {{1072, "", 15, 10}}},
    {"DerivedOfDerivedWithoutConstructor",
     NEEDY_CLASS "CLASS B PUBLIC Needy\nEND CLASS\nCLASS C PUBLIC B\nEND CLASS\n",
     {{1072, "", 8, 10}, {1072, "", 10, 10}}},
    {"MemberConstructorNotCalled",
     NEEDY_CLASS "CLASS B\nPUBLIC\nPart AS Needy\nSUB CONSTRUCTOR\nEND CLASS\nSUB "
                 "B.CONSTRUCTOR\nEND SUB\n",
     {{1073, "NEEDY", 13, 1}}},
    {"ConstructorCallTooLate",
     NEEDY_CLASS "CLASS B PUBLIC Needy\nPUBLIC\nSUB CONSTRUCTOR\nEND CLASS\nSUB "
                 "B.CONSTRUCTOR\nPRINT 1\nCALL BASE.CONSTRUCTOR(2)\nEND SUB\n",
     {{1072, "", 12, 1}, {1070, "", 13, 25}}},
    {"DestructorInCommon",
     "CLASS A\nPUBLIC\nSUB DESTRUCTOR\nEND CLASS\nSUB A.DESTRUCTOR\nEND SUB\nCOMMON O AS A\n",
     {{1066, "O TYPE A", 7, 14}}},
    {"AllocateNotDerived",
     "CLASS A\nEND CLASS\nCLASS C\nEND CLASS\nDIM P AS POINTER TO A\nALLOCATE P AS C\n",
     {{1068, "C", 6, 15}}},
};

// DiagnosticCaseName gives each test its name, and gtest wants these unique and made of letters,
// digits and underscores. Two groups of cases need care when changed. For size, 30000 + 30000 +
// 5499 = 65499 is already refused at the last member, and inherited members count too: 30000 +
// 10000 + 25500 = 65500 is refused at the END CLASS of D. For constructors, a base that needs
// arguments must be called first: in ConstructorCallTooLate the PRINT raises 1072, and the late
// call then raises 1070 as well, being a statement of its own.
INSTANTIATE_TEST_SUITE_P(Sources, ClassDiagnostics, testing::ValuesIn(kCases), DiagnosticCaseName);

}  // namespace
}  // namespace mirel::test
