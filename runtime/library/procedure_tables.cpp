/*
 * Binds the decorated names of library functions to their entries in two constant tables and finds
 * a record by its base name. The tables leave through the two C-linkage getters; findProcedure
 * takes a table together with its record count, which excludes the closing null record. Its
 * bisection works only while the rows stay sorted. A new row also needs its count raised in the
 * header: too many rows do not compile, while too few leave null names inside the count, which
 * compareBase cannot read.
 */
#include "runtime/library/procedure_tables.h"

#include <cstring>

#include "runtime/library/array_functions.h"
#include "runtime/library/binary_conversions.h"
#include "runtime/library/conversion_functions.h"
#include "runtime/library/date_time_functions.h"
#include "runtime/library/error_entries.h"
#include "runtime/library/file_entries.h"
#include "runtime/library/input_entries.h"
#include "runtime/library/math_functions.h"
#include "runtime/library/mbf_conversions.h"
#include "runtime/library/print_entries.h"
#include "runtime/library/random.h"
#include "runtime/library/string_functions.h"

namespace mirel::library {

namespace {

// clang-format off
const MRPROCDEF kStandardFunctions[STDFUNC_COUNT + 1] = {
    {"@LEN#XDA", ARRAYLEN},
    {"ABS#XDD", ABS},
    {"ATN#XDD", ATN},
    {"COS#XDD", COS},
    {"CURRENCY#XC", CURRENCY},
    {"DATE#XC", DATE},
    {"ERL#XD", ERL},
    {"ERR#XD", ERR},
    {"ERROR#XVI", ERROR},
    {"EXP#XDD", EXP},
    {"HEX#XCL", HEX},
    {"INSTR#XDIFF", INSTR},
    {"LBOUND#XDAI", LBOUND},
    {"LCASE#XFF", LCASE},
    {"LEFT#XFFI", LEFT},
    {"LEN#XDF", LEN},
    {"LOG#XDD", LOG},
    {"LTRIM#XFF", LTRIM},
    {"MID#XFFII", MID},
    {"OCT#XCL", OCT},
    {"RANDOMIZE#XVD", RANDOMIZE},
    {"RIGHT#XFFI", RIGHT},
    {"RND#XDD", RND},
    {"RPLSTR#XVFIF", RPLSTR},
    {"RTRIM#XFF", RTRIM},
    {"SGN#XDD", SGN},
    {"SIN#XDD", SIN},
    {"SPACE#XFI", SPACE},
    {"SPC#XFI", SPACE},
    {"SQR#XDD", SQR},
    {"STR#XCDC", STR},
    {"STRING#XFIF", STRING},
    {"STRING@#XFII", STRINGCODE},
    {"TAN#XDD", TAN},
    {"TIME#XC", TIME},
    {"TIMER#XD", TIMER},
    {"UBOUND#XDAI", UBOUND},
    {"UCASE#XFF", UCASE},
    {"VAL#XDC", VAL},
    {"VARPTR#XDA", VARPTR},
    {nullptr, nullptr},
};
// clang-format on

const MRPROCDEF kHelperFunctions[HELPERFUNC_COUNT + 1] = {
    {"@CLOSE#XVI", CLOSE},     {"@IN#XVII", IN},
    {"@INLN#XCI", INLN},       {"@INLNP#XCC", INLNP},
    {"@INP#XVIC", INP},        {"@PRC#XVC", PRC},
    {"@PRD#XVD", VMPRD},       {"@PREND#XV", PREND},
    {"@PRF#XVF", PRF},         {"@PRFC#XVC", PRFC},
    {"@PRFD#XVD", PRFD},       {"@PRFF#XVF", PRFF},
    {"@PRFI#XVI", PRFI},       {"@PRFL#XVL", PRFL},
    {"@PRFS#XVF", PRF},        {"@PRI#XVI", PRI},
    {"@PRL#XVL", PRL},         {"@PRLN#XV", PRLN},
    {"@SCNC#XC", SCNC},        {"@SCND#XD", SCND},
    {"@SCNF#XF", SCNF},        {"@SCNI#XD", SCNI},
    {"@SCNL#XD", SCNL},        {"@SCNTST#XD", SCNTST},
    {"@USNG#XVCI", VMUSNG},    {"@WRC#XVC", WRC},
    {"@WRD#XVD", WRD},         {"@WRF#XVI", WRF},  // the entry reads its argument as an MRSTRING
    {"@WRI#XVI", WRI},         {"@WRL#XVL", WRL},
    {"BEEP#XV", BEEP},         {"CHDIR#XVC", CHDIR},
    {"CVD#XDF", CVD},          {"CVDMBF#XDF", CVDMBF},
    {"CVI#XDF", CVI},          {"CVL#XDF", CVL},
    {"CVS#XDF", CVS},          {"CVSMBF#XDF", CVSMBF},
    {"ENDPRINT#XV", ENDPRINT}, {"EOF#XDI", ENDOFFILE},
    {"FREEFILE#XD", FREEFILE}, {"KILL#XVC", KILL},
    {"LCLOSE#XV", ENDPRINT},  // called with one text argument, which it ignores
    {"LOCK#XVI", LOCK},        {"LOF#XDI", LOF},
    {"MKD#XFD", MKD},          {"MKDIR#XVC", MKDIR},
    {"MKDMBF#XCD", MKDMBF},    {"MKI#XFI", MKI},
    {"MKL#XFL", MKL},          {"MKS#XFS", MKS},  // receives a double
    {"MKSMBF#XCS", MKSMBF},    {"OPEN#XVCICI", OPEN},
    {"RENAME#XVCC", RENAME},   {"REPLY#XD", REPLY},
    {"RESET#XV", RESET},       {"RMDIR#XVC", RMDIR},
    {"RUN#XVC", RUN},          {"TAB#XCI", TAB},
    {"UNLOCK#XCI", UNLOCK},    {nullptr, nullptr},
};

// Compares a table name's base with base[0 .. length) by bytes.
int compareBase(const char* name, const char* base, size_t length) {
  // The name's length stops at '#', so the type letters play no part in the comparison; base needs
  // no terminator, since at most length bytes of it are read.
  size_t nameLength = std::strcspn(name, "#");
  size_t common = nameLength < length ? nameLength : length;
  int order = std::memcmp(name, base, common);
  if (order != 0) return order;
  // With equal common bytes the shorter text comes first: the name "STR" against the base "STRING"
  // agrees in 3 bytes and gives -1.
  return nameLength < length ? -1 : nameLength > length ? 1 : 0;
}

}  // namespace

// The base must come without its '#' part, or nothing matches. The record, if present, lies in the
// half-open range low to high. Looking up "ABS" among the 40 standard functions probes records 20,
// 10, 5, 2 and then 1, where it is found. A count of 0 gives null at once.
const MRPROCDEF* findProcedure(const MRPROCDEF* table, int count, const char* base, size_t length) {
  if (table == nullptr || base == nullptr) return nullptr;
  int low = 0, high = count;
  while (low < high) {
    int middle = low + (high - low) / 2;
    int order = compareBase(table[middle].name, base, length);
    if (order == 0) return &table[middle];
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return nullptr;
}

}  // namespace mirel::library

extern "C" {

// Both getters return static storage: the pointer stays valid while the library is loaded and is
// not the caller's to free. C linkage keeps the symbol names plain, so they can be looked up by
// name.
const MRPROCDEF* GETSTDFUNCS() { return mirel::library::kStandardFunctions; }
const MRPROCDEF* GETHELPERFUNCS() { return mirel::library::kHelperFunctions; }
}
