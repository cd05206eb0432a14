// The functions of the run-time library that a program calls without a
// declaration, listed once for the compiler and the run time. The compiler's
// table of built-in functions and the run time's two procedure tables are
// both expanded from MIREL_BUILTIN_FUNCTIONS, so no function can be known to
// one side and missing on the other.
//
// MIREL_BUILTIN_FUNCTIONS(X) calls X(place, name, result, arguments, decorated, entry)
// once per function, in the byte order of the names:
// - place: where the function lives:
//     STANDARD      the run time's standard table (GETSTDFUNCS) and the compiler's;
//     HELPER        the run time's helper table (GETHELPERFUNCS) and the compiler's;
//     INLINE        the compiler's only: the conversions, ASC and CHR are folded
//                   when their argument is a constant and otherwise compiled to the
//                   machine's own instructions, so no call ever reaches the run time;
//     HELPER_ALIAS  the helper table only: a second name of another row's entry
//                   that the compiler never forms, kept because the published
//                   table holds it (@PRFS#XVF, the entry of @PRF).
// - name: the base name, upper case; statement helpers begin with '@'.
// - result, arguments: the DATATYPE of the result (DT_VOID: none) and the
//   parameter letters the compiler passes ('.' makes the rest optional); for
//   HELPER_ALIAS the letters of its table name, read by no one.
// - decorated: the run time's decorated name (nullptr for INLINE). Behind the
//   '#' it is the name the compiler forms, but for five functions whose table
//   letters are not those of the call the compiler makes: @WRF, UNLOCK, MKS,
//   MKSMBF and LCLOSE. The host links by the base name.
// - entry: the run time's entry in mirel::library (`none` for INLINE).
//
// Each side expands only its columns: the compiler never names an entry, so
// it does not link against the run time.
#pragma once

#include "common/datatype.h"

// clang-format off
#define MIREL_BUILTIN_FUNCTIONS(X) \
  X(HELPER, "@CLOSE", DT_VOID, ".I", "@CLOSE#XVI", CLOSE) \
  X(HELPER, "@IN", DT_VOID, "II", "@IN#XVII", IN) \
  X(HELPER, "@INLN", DT_STRING, "I", "@INLN#XCI", INLN) \
  X(HELPER, "@INLNP", DT_STRING, ".C", "@INLNP#XCC", INLNP) \
  X(HELPER, "@INP", DT_VOID, "I.C", "@INP#XVIC", INP) \
  X(STANDARD, "@LEN", DT_DOUBLE, "A", "@LEN#XDA", ARRAYLEN) \
  X(HELPER, "@PRC", DT_VOID, "C", "@PRC#XVC", PRC) \
  X(HELPER, "@PRD", DT_VOID, "D", "@PRD#XVD", VMPRD) \
  X(HELPER, "@PREND", DT_VOID, "", "@PREND#XV", PREND) \
  X(HELPER, "@PRF", DT_VOID, "F", "@PRF#XVF", PRF) \
  X(HELPER, "@PRFC", DT_VOID, "C", "@PRFC#XVC", PRFC) \
  X(HELPER, "@PRFD", DT_VOID, "D", "@PRFD#XVD", PRFD) \
  X(HELPER, "@PRFF", DT_VOID, "F", "@PRFF#XVF", PRFF) \
  X(HELPER, "@PRFI", DT_VOID, "I", "@PRFI#XVI", PRFI) \
  X(HELPER, "@PRFL", DT_VOID, "L", "@PRFL#XVL", PRFL) \
  X(HELPER_ALIAS, "@PRFS", DT_VOID, "F", "@PRFS#XVF", PRF) \
  X(HELPER, "@PRI", DT_VOID, "I", "@PRI#XVI", PRI) \
  X(HELPER, "@PRL", DT_VOID, "L", "@PRL#XVL", PRL) \
  X(HELPER, "@PRLN", DT_VOID, "", "@PRLN#XV", PRLN) \
  X(HELPER, "@SCNC", DT_STRING, "", "@SCNC#XC", SCNC) \
  X(HELPER, "@SCND", DT_DOUBLE, "", "@SCND#XD", SCND) \
  X(HELPER, "@SCNF", DT_FIXSTRING, "", "@SCNF#XF", SCNF) \
  X(HELPER, "@SCNI", DT_DOUBLE, "", "@SCNI#XD", SCNI) \
  X(HELPER, "@SCNL", DT_DOUBLE, "", "@SCNL#XD", SCNL) \
  X(HELPER, "@SCNTST", DT_DOUBLE, "", "@SCNTST#XD", SCNTST) \
  X(HELPER, "@USNG", DT_VOID, ".CI", "@USNG#XVCI", VMUSNG) \
  X(HELPER, "@WRC", DT_VOID, "C", "@WRC#XVC", WRC) \
  X(HELPER, "@WRD", DT_VOID, "D", "@WRD#XVD", WRD) \
  X(HELPER, "@WRF", DT_VOID, "F", "@WRF#XVI", WRF) \
  X(HELPER, "@WRI", DT_VOID, "I", "@WRI#XVI", WRI) \
  X(HELPER, "@WRL", DT_VOID, "L", "@WRL#XVL", WRL) \
  X(STANDARD, "ABS", DT_DOUBLE, "D", "ABS#XDD", ABS) \
  X(INLINE, "ASC", DT_DOUBLE, "F", nullptr, none) \
  X(STANDARD, "ATN", DT_DOUBLE, "D", "ATN#XDD", ATN) \
  X(HELPER, "BEEP", DT_VOID, "", "BEEP#XV", BEEP) \
  X(INLINE, "CDBL", DT_DOUBLE, "D", nullptr, none) \
  X(HELPER, "CHDIR", DT_VOID, "C", "CHDIR#XVC", CHDIR) \
  X(INLINE, "CHR", DT_FIXSTRING, "I", nullptr, none) \
  X(INLINE, "CINT", DT_INTEGER, "D", nullptr, none) \
  X(INLINE, "CLNG", DT_LONG, "D", nullptr, none) \
  X(STANDARD, "COS", DT_DOUBLE, "D", "COS#XDD", COS) \
  X(INLINE, "CSNG", DT_DOUBLE, "D", nullptr, none) \
  X(STANDARD, "CURRENCY", DT_STRING, "", "CURRENCY#XC", CURRENCY) \
  X(HELPER, "CVD", DT_DOUBLE, "F", "CVD#XDF", CVD) \
  X(HELPER, "CVDMBF", DT_DOUBLE, "F", "CVDMBF#XDF", CVDMBF) \
  X(HELPER, "CVI", DT_DOUBLE, "F", "CVI#XDF", CVI) \
  X(HELPER, "CVL", DT_DOUBLE, "F", "CVL#XDF", CVL) \
  X(HELPER, "CVS", DT_DOUBLE, "F", "CVS#XDF", CVS) \
  X(HELPER, "CVSMBF", DT_DOUBLE, "F", "CVSMBF#XDF", CVSMBF) \
  X(STANDARD, "DATE", DT_STRING, "", "DATE#XC", DATE) \
  X(HELPER, "ENDPRINT", DT_VOID, "", "ENDPRINT#XV", ENDPRINT) \
  X(HELPER, "EOF", DT_DOUBLE, "I", "EOF#XDI", ENDOFFILE) \
  X(STANDARD, "ERL", DT_DOUBLE, "", "ERL#XD", ERL) \
  X(STANDARD, "ERR", DT_DOUBLE, "", "ERR#XD", ERR) \
  X(STANDARD, "ERROR", DT_VOID, "I", "ERROR#XVI", ERROR) \
  X(STANDARD, "EXP", DT_DOUBLE, "D", "EXP#XDD", EXP) \
  X(INLINE, "FIX", DT_LONG, "D", nullptr, none) \
  X(HELPER, "FREEFILE", DT_DOUBLE, "", "FREEFILE#XD", FREEFILE) \
  X(STANDARD, "HEX", DT_STRING, "L", "HEX#XCL", HEX) \
  X(STANDARD, "INSTR", DT_DOUBLE, "IFF", "INSTR#XDIFF", INSTR) \
  X(INLINE, "INT", DT_LONG, "D", nullptr, none) \
  X(HELPER, "KILL", DT_VOID, "C", "KILL#XVC", KILL) \
  X(STANDARD, "LBOUND", DT_DOUBLE, "A.I", "LBOUND#XDAI", LBOUND) \
  X(STANDARD, "LCASE", DT_FIXSTRING, "F", "LCASE#XFF", LCASE) \
  X(HELPER, "LCLOSE", DT_VOID, "C", "LCLOSE#XV", ENDPRINT) \
  X(STANDARD, "LEFT", DT_FIXSTRING, "FI", "LEFT#XFFI", LEFT) \
  X(STANDARD, "LEN", DT_DOUBLE, "F", "LEN#XDF", LEN) \
  X(HELPER, "LOCK", DT_VOID, "I", "LOCK#XVI", LOCK) \
  X(HELPER, "LOF", DT_DOUBLE, "I", "LOF#XDI", LOF) \
  X(STANDARD, "LOG", DT_DOUBLE, "D", "LOG#XDD", LOG) \
  X(STANDARD, "LTRIM", DT_FIXSTRING, "F", "LTRIM#XFF", LTRIM) \
  X(STANDARD, "MID", DT_FIXSTRING, "FI.I", "MID#XFFII", MID) \
  X(HELPER, "MKD", DT_FIXSTRING, "D", "MKD#XFD", MKD) \
  X(HELPER, "MKDIR", DT_VOID, "C", "MKDIR#XVC", MKDIR) \
  X(HELPER, "MKDMBF", DT_STRING, "D", "MKDMBF#XCD", MKDMBF) \
  X(HELPER, "MKI", DT_FIXSTRING, "I", "MKI#XFI", MKI) \
  X(HELPER, "MKL", DT_FIXSTRING, "L", "MKL#XFL", MKL) \
  X(HELPER, "MKS", DT_FIXSTRING, "D", "MKS#XFS", MKS) \
  X(HELPER, "MKSMBF", DT_STRING, "D", "MKSMBF#XCS", MKSMBF) \
  X(STANDARD, "OCT", DT_STRING, "L", "OCT#XCL", OCT) \
  X(HELPER, "OPEN", DT_VOID, "CIC.I", "OPEN#XVCICI", OPEN) \
  X(STANDARD, "RANDOMIZE", DT_VOID, ".D", "RANDOMIZE#XVD", RANDOMIZE) \
  X(HELPER, "RENAME", DT_VOID, "CC", "RENAME#XVCC", RENAME) \
  X(HELPER, "REPLY", DT_DOUBLE, "", "REPLY#XD", REPLY) \
  X(HELPER, "RESET", DT_VOID, "", "RESET#XV", RESET) \
  X(STANDARD, "RIGHT", DT_FIXSTRING, "FI", "RIGHT#XFFI", RIGHT) \
  X(HELPER, "RMDIR", DT_VOID, "C", "RMDIR#XVC", RMDIR) \
  X(STANDARD, "RND", DT_DOUBLE, ".D", "RND#XDD", RND) \
  X(STANDARD, "RPLSTR", DT_VOID, "FIF", "RPLSTR#XVFIF", RPLSTR) \
  X(STANDARD, "RTRIM", DT_FIXSTRING, "F", "RTRIM#XFF", RTRIM) \
  X(HELPER, "RUN", DT_VOID, "C", "RUN#XVC", RUN) \
  X(STANDARD, "SGN", DT_DOUBLE, "D", "SGN#XDD", SGN) \
  X(STANDARD, "SIN", DT_DOUBLE, "D", "SIN#XDD", SIN) \
  X(STANDARD, "SPACE", DT_FIXSTRING, "I", "SPACE#XFI", SPACE) \
  X(STANDARD, "SPC", DT_FIXSTRING, "I", "SPC#XFI", SPACE) \
  X(STANDARD, "SQR", DT_DOUBLE, "D", "SQR#XDD", SQR) \
  X(STANDARD, "STR", DT_STRING, "D.C", "STR#XCDC", STR) \
  X(STANDARD, "STRING", DT_FIXSTRING, "IF", "STRING#XFIF", STRING) \
  X(STANDARD, "STRING@", DT_FIXSTRING, "II", "STRING@#XFII", STRINGCODE) \
  X(HELPER, "TAB", DT_STRING, "I", "TAB#XCI", TAB) \
  X(STANDARD, "TAN", DT_DOUBLE, "D", "TAN#XDD", TAN) \
  X(STANDARD, "TIME", DT_STRING, "", "TIME#XC", TIME) \
  X(STANDARD, "TIMER", DT_DOUBLE, "", "TIMER#XD", TIMER) \
  X(STANDARD, "UBOUND", DT_DOUBLE, "A.I", "UBOUND#XDAI", UBOUND) \
  X(STANDARD, "UCASE", DT_FIXSTRING, "F", "UCASE#XFF", UCASE) \
  X(HELPER, "UNLOCK", DT_VOID, "I", "UNLOCK#XCI", UNLOCK) \
  X(STANDARD, "VAL", DT_DOUBLE, "C", "VAL#XDC", VAL) \
  X(STANDARD, "VARPTR", DT_DOUBLE, "A", "VARPTR#XDA", VARPTR)
// clang-format on

namespace mirel::builtins {

enum Place { STANDARD, HELPER, INLINE, HELPER_ALIAS };

// The columns the compiler and the checks below use.
struct Fact {
  Place place;
  const char* name;
  const char* decorated;
};

#define MIREL_BUILTIN_FACT(place, name, result, arguments, decorated, entry) \
  Fact{place, name, decorated},
constexpr Fact FACTS[] = {MIREL_BUILTIN_FUNCTIONS(MIREL_BUILTIN_FACT)};
#undef MIREL_BUILTIN_FACT

constexpr int countIn(Place place) {
  int count = 0;
  for (const Fact& fact : FACTS) count += fact.place == place;
  return count;
}

// Byte order of two names; '#' ends a decorated name's base.
constexpr int compareNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = *a == '#' ? 0 : *a, y = *b == '#' ? 0 : *b;
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// Each run-time table is sorted by its full decorated names, which the host
// searches by bisection. Since '#' sorts before every character of a name,
// a list in strict order of the base names gives sorted tables.
constexpr bool namesInStrictOrder() {
  for (unsigned i = 1; i < sizeof FACTS / sizeof FACTS[0]; ++i)
    if (compareNames(FACTS[i - 1].name, FACTS[i].name) >= 0) return false;
  return true;
}
static_assert(namesInStrictOrder(), "MIREL_BUILTIN_FUNCTIONS must be in strict byte order");

// A decorated name is there exactly when the run time has the function, and
// its base is the row's name.
constexpr bool decoratedNamesMatch() {
  for (const Fact& fact : FACTS) {
    if ((fact.place == INLINE) != (fact.decorated == nullptr)) return false;
    if (fact.decorated != nullptr && compareNames(fact.name, fact.decorated) != 0) return false;
  }
  return true;
}
static_assert(decoratedNamesMatch(), "a decorated name must begin with its row's name and '#'");

constexpr int STANDARD_COUNT = countIn(STANDARD);
constexpr int HELPER_COUNT = countIn(HELPER) + countIn(HELPER_ALIAS);
constexpr int COMPILER_COUNT = countIn(STANDARD) + countIn(HELPER) + countIn(INLINE);

}  // namespace mirel::builtins
