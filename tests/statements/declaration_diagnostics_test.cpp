// Faulty declarations and procedure headers and the exact diagnostics they
// give (code, argument, line, column). Warnings are off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/compile_harness.h"
#include "tests/support/diagnostic_cases.h"

namespace mirel::test {
namespace {

DIAGNOSTIC_CASE_SUITE(DeclarationDiagnostics)

const DiagnosticCase kCases[] = {
    {"AllocateScalar", "DIM X%\nALLOCATE X%\n", {{1004, "POINTER", 2, 12}}},
    {"AllocateAsType",
     "TYPE T\nA AS INTEGER\nEND TYPE\nDIM P AS POINTER TO T\nALLOCATE P AS T\n",
     {{1064, "T", 5, 15}}},
    {"ReversedBounds", "DIM C(5 TO 1)\n", {{1039, "", 1, 13}}},
    {"BoundTooLarge", "DIM D(40000)\n", {{9, "", 1, 12}}},
    {"FixedStringZero", "DIM S AS STRING * 0\n", {{2, "", 1, 19}}},
    {"FixedStringTooLong", "DIM S AS STRING * 40000\n", {{6, "", 1, 19}}},
    {"DimTwice", "DIM A%\nDIM A%\n", {{1049, "A%", 2, 5}}},
    {"SuffixContradictsAs", "DIM X$ AS INTEGER\n", {{1005, "X", 1, 5}}},
    {"UnknownType", "DIM R AS Nothing\n", {{1020, "NOTHING", 1, 10}}},
    {"PointerToScalar", "DIM P AS POINTER TO INTEGER\n", {{1051, "", 1, 28}}},
    {"PointerWithoutTo",
     "TYPE T\nA AS INTEGER\nEND TYPE\nDIM P AS POINTER T\n",
     {{1004, "TO", 4, 18}}},
    {"UnclosedBounds", "DIM A(1, 2\n", {{1004, ")", 1, 11}}},
    {"CountOnlyInStatic", "SUB S\nSTATIC A(1 TO 2)\nEND SUB\n", {{1003, "", 2, 12}}},
    {"StaticArrayWithDimensions", "SUB S\nSTATIC A(2)\nEND SUB\n", {{2, "", 2, 12}}},
    {"CommonNameWithSuffix", "COMMON /X1$/ A\n", {{1013, "", 1, 9}}},
    {"CommonNameUnclosed", "COMMON /X A\n", {{1013, "", 1, 11}}},
    {"CommonTwice", "COMMON A\nCOMMON A\n", {{1049, "A", 2, 8}}},
    {"TooManyZones",
     "COMMON /Z1/ A1\nCOMMON /Z2/ A2\nCOMMON /Z3/ A3\nCOMMON /Z4/ A4\nCOMMON /Z5/ A5\nCOMMON /Z6/ "
     "A6\nCOMMON /Z7/ A7\nCOMMON /Z8/ A8\nCOMMON /Z9/ A9\nCOMMON /Z10/ A10\nCOMMON /Z11/ "
     "A11\nCOMMON /Z12/ A12\nCOMMON /Z13/ A13\nCOMMON /Z14/ A14\nCOMMON /Z15/ A15\nCOMMON /Z16/ "
     "A16\nCOMMON /Z17/ A17\nCOMMON /Z18/ A18\nCOMMON /Z19/ A19\nCOMMON /Z20/ A20\nCOMMON /Z21/ "
     "A21\n",
     {{1053, "", 21, 12}}},
    {"PointerInCommon",
     "TYPE T\nA AS INTEGER\nEND TYPE\nCOMMON P AS POINTER TO T\n",
     {{1065, "P TYPE T", 4, 25}}},
    {"DefTypeReversed", "DEFINT C-A\n", {{2, "", 1, 11}}},
    {"DefTypeWithoutName", "DEFINT 3\n", {{1001, "", 1, 8}}},
    {"DefTypeRangeWithoutEnd", "DEFLNG A-\n", {{1001, "", 1, 10}}},
    {"OptionBaseTwo", "OPTION BASE 2\n", {{1004, "0/1", 1, 13}}},
    {"OptionWithoutBase", "OPTION 1\n", {{1004, "BASE", 1, 8}}},
    {"TypeVariableString", "TYPE T\nA AS STRING\nEND TYPE\n", {{1012, "A", 2, 1}}},
    {"TypeArrayMember", "TYPE T\nA(3) AS INTEGER\nEND TYPE\n", {{1012, "A()", 2, 16}}},
    {"TypeMemberWithoutAs", "TYPE T\nA\nEND TYPE\n", {{1031, "", 2, 2}}},
    {"TypeMemberTwice", "TYPE T\nA AS INTEGER\nA AS LONG\nEND TYPE\n", {{1049, "A", 3, 1}}},
    {"TypeContainsItself", "TYPE T\nSelf AS T\nEND TYPE\n", {{1044, "", 2, 10}}},
    {"TypeAccessKeyword", "TYPE T\nPRIVATE A AS INTEGER\nEND TYPE\n", {{1064, "T", 2, 1}}},
    {"TypeTooLarge",
     "TYPE T\nA AS STRING * 30000\nB AS STRING * 30000\nC AS STRING * 6000\nEND TYPE\n",
     {{1043, "T", 4, 19}}},
    {"TypeTwice",
     "TYPE T\nA AS INTEGER\nEND TYPE\nTYPE T\nB AS INTEGER\nEND TYPE\n",
     {{1049, "T", 4, 6}}},
    {"TypeUnclosed", "TYPE T\nA AS INTEGER\n\n", {{1015, "END TYPE", 3, 1}}},
    {"TypeInProcedure", "SUB S\nTYPE T\nEND SUB\n", {{1029, "TYPE", 2, 1}}},
    {"EraseScalar", "ERASE X\n", {{1004, "POINTER", 1, 8}}},
    {"RestoreWithoutLabel", "RESTORE \"x\"\n", {{1038, "", 1, 9}}},
    {"ReadConstant", "READ 1\n", {{1023, "", 1, 7}}},
    {"FunctionNamedFn",
     "FUNCTION FNX (A)\nX = 1\nEND FUNCTION\nY = 1 2\n",
     {{1009, "FNX", 1, 14}, {1034, "2", 4, 7}}},
    {"DefWithoutFn", "DEF Y (A) = A * 2\n", {{1010, "Y", 1, 7}}},
    {"SubWithSuffix", "SUB S$ ()\nEND SUB\n", {{2, "", 1, 8}}},
    {"DeclareWithoutParentheses", "DECLARE SUB S\n", {{1025, "S", 1, 14}}},
    {"DeclareOtherKeyword", "DECLARE FOO S\n", {{1034, "FOO", 1, 9}}},
    {"ParameterDiffers", "DECLARE SUB S (A%)\nSUB S (A$)\nEND SUB\n", {{1041, "A$", 2, 8}}},
    {"DeclareOtherCount", "DECLARE SUB S (A, B)\nDECLARE SUB S (A)\n", {{1026, "S", 2, 13}}},
    {"DefinedTwice", "SUB S\nEND SUB\nSUB S\nEND SUB\n", {{1026, "S", 3, 5}}},
    // A procedure declared with another convention than BASIC is defined
    // elsewhere; BYVAL and OPTIONAL alone leave it definable.
    {"DefinitionOfPascal",
     "DECLARE SUB PSub PASCAL (A)\nSUB PSub (A)\nEND SUB\n",
     {{1027, "PSUB", 2, 5}}},
    {"DefinitionOfCdecl", "DECLARE SUB C CDECL (A)\nSUB C (A)\nEND SUB\n", {{1027, "C", 2, 5}}},
    {"DefinitionOfExtern", "DECLARE SUB E EXTERN (A)\nSUB E (A)\nEND SUB\n", {{1027, "E", 2, 5}}},
    {"DefinitionOfPascalByval",
     "DECLARE SUB P PASCAL (BYVAL A)\nSUB P (BYVAL A)\nEND SUB\n",
     {{1027, "P", 2, 5}}},
    {"DefinitionOfLibrary",
     "DECLARE SUB L LIB \"libc.so.6\" (A)\nSUB L (A)\nEND SUB\n",
     {{1027, "L", 2, 5}}},
    {"ResultDiffers",
     "DECLARE FUNCTION F% ()\nFUNCTION F& ()\nEND FUNCTION\n",
     {{1017, "F", 2, 10}}},
    {"AnyInDefinition", "SUB S (A AS ANY)\nEND SUB\n", {{73, "ANY", 1, 16}}},
    {"OptionalInDefinition", "SUB S (OPTIONAL A)\nEND SUB\n", {{1025, "A", 1, 17}}},
    {"MissingCommaBetweenParameters", "SUB S (A B)\nEND SUB\n", {{1004, ",", 1, 10}}},
    {"CallOfFunction", "FUNCTION F ()\nEND FUNCTION\nCALL F\n", {{1017, "F", 3, 6}}},
    {"ProcedureNamedLikeArray", "DIM A(3)\nSUB A\nEND SUB\n", {{1049, "A", 2, 5}}},
    {"DimNamesProcedure", "SUB P\nEND SUB\nDIM P\n", {{1049, "P", 3, 5}}},
    // DIM inside a procedure finds the module's SHARED names.
    {"DimOfSharedArrayInProcedure",
     "DIM SHARED Buf%(3)\nSUB S\nDIM Buf%(3)\nEND SUB\n",
     {{1049, "BUF%()", 3, 12}}},
    {"DimOfSharedScalarInProcedure",
     "DIM SHARED Lim%\nSUB S\nDIM Lim%\nEND SUB\n",
     {{1049, "LIM%", 3, 5}}},
    {"DimOfTypedSharedArrayInProcedure",
     "DIM SHARED Buf(3) AS INTEGER\nSUB S\nDIM Buf%(3)\nEND SUB\n",
     {{1049, "BUF%()", 3, 12}}},
    {"DimOfNamedSharedInProcedure",
     "DIM Lim%\nSUB S\nSHARED Lim%\nDIM Lim%\nEND SUB\n",
     {{1049, "LIM%", 4, 5}}},
    {"SharedOfLocal", "SUB S\nDIM X\nSHARED X\nEND SUB\n", {{1049, "X", 3, 8}}},
    {"SubUnclosed", "SUB S\nX = 1\n\n", {{1015, "END SUB", 3, 1}}},
    {"BadResultType", "FUNCTION F () AS POINTER\nEND FUNCTION\n", {{2, "", 1, 18}}},
    {"LibWithoutString", "DECLARE SUB S LIB 5 ()\n", {{2, "", 1, 19}}},
    {"ByvalWithLink", "DECLARE SUB S LIB \"x\" LINK 2 (BYVAL A%)\n", {{2, "", 1, 37}}},
    {"WrongDimensionCount", "DIM A(2, 2)\nA(1) = 0\n", {{1045, "A", 2, 4}}},
    {"ArgumentOfWrongType", "SUB S (A$)\nEND SUB\nS 1\n", {{1025, "S", 3, 4}}},
};

// Adding a row to kCases is enough to add a test. DiagnosticCaseName supplies the name suffix, and
// googletest wants suffixes that are unique and made of letters, digits and underscores. A new row
// needs its column worked out with care, as it marks where the compiler stood when it noticed the
// fault. DIM of a shared scalar is reported at the name, column 5, but DIM Buf%(3) at column 12,
// after the closing parenthesis. Likewise TypeTooLarge passes 60000 bytes after two members and
// fails behind the third, at 66000.
INSTANTIATE_TEST_SUITE_P(Sources, DeclarationDiagnostics, testing::ValuesIn(kCases),
                         DiagnosticCaseName);

}  // namespace
}  // namespace mirel::test
