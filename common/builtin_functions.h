// The functions of the run-time library that a program calls without a
// declaration, listed once for the compiler and the run time. The compiler's
// table of built-in functions and the run time's two procedure tables are
// both expanded from MIREL_BUILTIN_FUNCTIONS, so no function can be known to
// one side and missing on the other.
//
// MIREL_BUILTIN_FUNCTIONS(X) calls X(place, name, result, arguments, decorated, entry,
// description) once per function, in the byte order of the names:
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
// - description: what the function does, in one line of English with the
//   call as a program writes it ("LEFT$(s$, n): the first n characters of
//   s$"); the language server and the guide's page of reserved names show it.
//
// Each side expands only its columns: the compiler never names an entry, so
// it does not link against the run time.
#pragma once

#include "common/datatype.h"

// clang-format off
#define MIREL_BUILTIN_FUNCTIONS(X) \
  X(HELPER, "@CLOSE", DT_VOID, ".I", "@CLOSE#XVI", CLOSE, \
    "helper of CLOSE [#channel]: closes the channel, or every channel") \
  X(HELPER, "@IN", DT_VOID, "II", "@IN#XVII", IN, \
    "helper of INPUT #channel: reads the next line of the channel for the items") \
  X(HELPER, "@INLN", DT_STRING, "I", "@INLN#XCI", INLN, \
    "helper of LINE INPUT #channel: the next line of the channel") \
  X(HELPER, "@INLNP", DT_STRING, ".C", "@INLNP#XCC", INLNP, \
    "helper of LINE INPUT [prompt$;]: a line typed in the input dialog") \
  X(HELPER, "@INP", DT_VOID, "I.C", "@INP#XVIC", INP, \
    "helper of INPUT [prompt$;]: asks for a line in the input dialog for the items") \
  X(STANDARD, "@LEN", DT_DOUBLE, "A", "@LEN#XDA", ARRAYLEN, \
    "helper of LEN(array()): the size of the array's data in bytes") \
  X(HELPER, "@PRC", DT_VOID, "C", "@PRC#XVC", PRC, \
    "helper of PRINT: prints a text") \
  X(HELPER, "@PRD", DT_VOID, "D", "@PRD#XVD", VMPRD, \
    "helper of PRINT: prints a number") \
  X(HELPER, "@PREND", DT_VOID, "", "@PREND#XV", PREND, \
    "helper of PRINT: ends a statement that ends with ; or , (the line stays open)") \
  X(HELPER, "@PRF", DT_VOID, "F", "@PRF#XVF", PRF, \
    "helper of PRINT: prints a string") \
  X(HELPER, "@PRFC", DT_VOID, "C", "@PRFC#XVC", PRFC, \
    "helper of PRINT: prints a text followed by a comma") \
  X(HELPER, "@PRFD", DT_VOID, "D", "@PRFD#XVD", PRFD, \
    "helper of PRINT: prints a number followed by a comma") \
  X(HELPER, "@PRFF", DT_VOID, "F", "@PRFF#XVF", PRFF, \
    "helper of PRINT: prints a string followed by a comma") \
  X(HELPER, "@PRFI", DT_VOID, "I", "@PRFI#XVI", PRFI, \
    "helper of PRINT: prints an INTEGER followed by a comma") \
  X(HELPER, "@PRFL", DT_VOID, "L", "@PRFL#XVL", PRFL, \
    "helper of PRINT: prints a LONG followed by a comma") \
  X(HELPER_ALIAS, "@PRFS", DT_VOID, "F", "@PRFS#XVF", PRF, \
    "helper of PRINT: a second name of @PRF") \
  X(HELPER, "@PRI", DT_VOID, "I", "@PRI#XVI", PRI, \
    "helper of PRINT: prints an INTEGER") \
  X(HELPER, "@PRL", DT_VOID, "L", "@PRL#XVL", PRL, \
    "helper of PRINT: prints a LONG") \
  X(HELPER, "@PRLN", DT_VOID, "", "@PRLN#XV", PRLN, \
    "helper of PRINT and WRITE: ends the statement and the line") \
  X(HELPER, "@SCNC", DT_STRING, "", "@SCNC#XC", SCNC, \
    "helper of INPUT: the next field as a text") \
  X(HELPER, "@SCND", DT_DOUBLE, "", "@SCND#XD", SCND, \
    "helper of INPUT: the next field as a DOUBLE") \
  X(HELPER, "@SCNF", DT_FIXSTRING, "", "@SCNF#XF", SCNF, \
    "helper of INPUT: the next field as a string") \
  X(HELPER, "@SCNI", DT_DOUBLE, "", "@SCNI#XD", SCNI, \
    "helper of INPUT: the next field as an INTEGER") \
  X(HELPER, "@SCNL", DT_DOUBLE, "", "@SCNL#XD", SCNL, \
    "helper of INPUT: the next field as a LONG") \
  X(HELPER, "@SCNTST", DT_DOUBLE, "", "@SCNTST#XD", SCNTST, \
    "helper of INPUT: 0 when the line did not fit the items and is asked for again") \
  X(HELPER, "@USNG", DT_VOID, ".CI", "@USNG#XVCI", VMUSNG, \
    "helper of PRINT, LPRINT and WRITE: begins the statement with its USING format and channel") \
  X(HELPER, "@WRC", DT_VOID, "C", "@WRC#XVC", WRC, \
    "helper of WRITE: writes a text in double quotes") \
  X(HELPER, "@WRD", DT_VOID, "D", "@WRD#XVD", WRD, \
    "helper of WRITE: writes a number") \
  X(HELPER, "@WRF", DT_VOID, "F", "@WRF#XVI", WRF, \
    "helper of WRITE: writes a string in double quotes") \
  X(HELPER, "@WRI", DT_VOID, "I", "@WRI#XVI", WRI, \
    "helper of WRITE: writes an INTEGER") \
  X(HELPER, "@WRL", DT_VOID, "L", "@WRL#XVL", WRL, \
    "helper of WRITE: writes a LONG") \
  X(STANDARD, "ABS", DT_DOUBLE, "D", "ABS#XDD", ABS, \
    "ABS(x): the absolute value of x") \
  X(INLINE, "ASC", DT_DOUBLE, "F", nullptr, none, \
    "ASC(s$): the code of the first character of s$ (-128 to 127, 0 for an empty string)") \
  X(STANDARD, "ATN", DT_DOUBLE, "D", "ATN#XDD", ATN, \
    "ATN(x): the arc tangent of x, in radians") \
  X(HELPER, "BEEP", DT_VOID, "", "BEEP#XV", BEEP, \
    "BEEP: sounds the bell") \
  X(INLINE, "CDBL", DT_DOUBLE, "D", nullptr, none, \
    "CDBL(x): x as a DOUBLE") \
  X(HELPER, "CHDIR", DT_VOID, "C", "CHDIR#XVC", CHDIR, \
    "CHDIR folder$: makes folder$ the current folder") \
  X(INLINE, "CHR", DT_FIXSTRING, "I", nullptr, none, \
    "CHR$(code): the character of code (0 to 255)") \
  X(INLINE, "CINT", DT_INTEGER, "D", nullptr, none, \
    "CINT(x): x rounded to an INTEGER (halves away from 0)") \
  X(INLINE, "CLNG", DT_LONG, "D", nullptr, none, \
    "CLNG(x): x rounded to a LONG (halves away from 0)") \
  X(STANDARD, "COS", DT_DOUBLE, "D", "COS#XDD", COS, \
    "COS(x): the cosine of x (x in radians)") \
  X(INLINE, "CSNG", DT_DOUBLE, "D", nullptr, none, \
    "CSNG(x): x as a number (single precision is kept as DOUBLE)") \
  X(STANDARD, "CURRENCY", DT_STRING, "", "CURRENCY#XC", CURRENCY, \
    "CURRENCY: the currency symbol of the system's settings") \
  X(HELPER, "CVD", DT_DOUBLE, "F", "CVD#XDF", CVD, \
    "CVD(s$): the DOUBLE held in the first 8 bytes of s$ (as MKD$ made them)") \
  X(HELPER, "CVDMBF", DT_DOUBLE, "F", "CVDMBF#XDF", CVDMBF, \
    "CVDMBF(s$): not available, error 73") \
  X(HELPER, "CVI", DT_DOUBLE, "F", "CVI#XDF", CVI, \
    "CVI(s$): the INTEGER held in the first 2 bytes of s$ (as MKI$ made them)") \
  X(HELPER, "CVL", DT_DOUBLE, "F", "CVL#XDF", CVL, \
    "CVL(s$): the LONG held in the first 4 bytes of s$ (as MKL$ made them)") \
  X(HELPER, "CVS", DT_DOUBLE, "F", "CVS#XDF", CVS, \
    "CVS(s$): the single held in the first 4 bytes of s$ (as MKS$ made them)") \
  X(HELPER, "CVSMBF", DT_DOUBLE, "F", "CVSMBF#XDF", CVSMBF, \
    "CVSMBF(s$): not available, error 73") \
  X(STANDARD, "DATE", DT_STRING, "", "DATE#XC", DATE, \
    "DATE$: today's date as MM-DD-YYYY") \
  X(HELPER, "ENDPRINT", DT_VOID, "", "ENDPRINT#XV", ENDPRINT, \
    "ENDPRINT: ends the printer job of LPRINT") \
  X(HELPER, "EOF", DT_DOUBLE, "I", "EOF#XDI", ENDOFFILE, \
    "EOF(channel): true when nothing is left to read on the channel") \
  X(STANDARD, "ERL", DT_DOUBLE, "", "ERL#XD", ERL, \
    "ERL: the line of the last error") \
  X(STANDARD, "ERR", DT_DOUBLE, "", "ERR#XD", ERR, \
    "ERR: the code of the last error") \
  X(STANDARD, "ERROR", DT_VOID, "I", "ERROR#XVI", ERROR, \
    "ERROR code: raises the error code (ERROR 9999 ends the program quietly)") \
  X(STANDARD, "EXP", DT_DOUBLE, "D", "EXP#XDD", EXP, \
    "EXP(x): e to the power x") \
  X(INLINE, "FIX", DT_LONG, "D", nullptr, none, \
    "FIX(x): x with its fraction cut off (toward 0)") \
  X(HELPER, "FREEFILE", DT_DOUBLE, "", "FREEFILE#XD", FREEFILE, \
    "FREEFILE: a free channel number") \
  X(STANDARD, "HEX", DT_STRING, "L", "HEX#XCL", HEX, \
    "HEX$(n): the whole number n in hexadecimal digits") \
  X(STANDARD, "INSTR", DT_DOUBLE, "IFF", "INSTR#XDIFF", INSTR, \
    "INSTR([from,] s$, find$): the position of find$ in s$ from position from, 0 when absent") \
  X(INLINE, "INT", DT_LONG, "D", nullptr, none, \
    "INT(x): the largest whole number not above x") \
  X(HELPER, "KILL", DT_VOID, "C", "KILL#XVC", KILL, \
    "KILL file$: deletes the file") \
  X(STANDARD, "LBOUND", DT_DOUBLE, "A.I", "LBOUND#XDAI", LBOUND, \
    "LBOUND(array() [, dimension]): the lower bound of the array's dimension (the first without one)") \
  X(STANDARD, "LCASE", DT_FIXSTRING, "F", "LCASE#XFF", LCASE, \
    "LCASE$(s$): s$ in lower case") \
  X(HELPER, "LCLOSE", DT_VOID, "C", "LCLOSE#XV", ENDPRINT, \
    "LCLOSE text$: ends the printer job of LPRINT, as ENDPRINT does (the text is not used)") \
  X(STANDARD, "LEFT", DT_FIXSTRING, "FI", "LEFT#XFFI", LEFT, \
    "LEFT$(s$, n): the first n characters of s$") \
  X(STANDARD, "LEN", DT_DOUBLE, "F", "LEN#XDF", LEN, \
    "LEN(s$): the number of characters of s$ (of a variable: its size in bytes)") \
  X(HELPER, "LOCK", DT_VOID, "I", "LOCK#XVI", LOCK, \
    "LOCK #channel: locks the channel's file against other programs") \
  X(HELPER, "LOF", DT_DOUBLE, "I", "LOF#XDI", LOF, \
    "LOF(channel): the length of the channel's file in bytes") \
  X(STANDARD, "LOG", DT_DOUBLE, "D", "LOG#XDD", LOG, \
    "LOG(x): the natural logarithm of x") \
  X(STANDARD, "LTRIM", DT_FIXSTRING, "F", "LTRIM#XFF", LTRIM, \
    "LTRIM$(s$): s$ without its leading blanks") \
  X(STANDARD, "MID", DT_FIXSTRING, "FI.I", "MID#XFFII", MID, \
    "MID$(s$, from [, n]): n characters of s$ from position from (to the end without n)") \
  X(HELPER, "MKD", DT_FIXSTRING, "D", "MKD#XFD", MKD, \
    "MKD$(x): the 8 bytes of the DOUBLE x as a string (CVD reads them back)") \
  X(HELPER, "MKDIR", DT_VOID, "C", "MKDIR#XVC", MKDIR, \
    "MKDIR folder$: makes a folder") \
  X(HELPER, "MKDMBF", DT_STRING, "D", "MKDMBF#XCD", MKDMBF, \
    "MKDMBF$(x): not available, error 73") \
  X(HELPER, "MKI", DT_FIXSTRING, "I", "MKI#XFI", MKI, \
    "MKI$(n): the 2 bytes of the INTEGER n as a string (CVI reads them back)") \
  X(HELPER, "MKL", DT_FIXSTRING, "L", "MKL#XFL", MKL, \
    "MKL$(n): the 4 bytes of the LONG n as a string (CVL reads them back)") \
  X(HELPER, "MKS", DT_FIXSTRING, "D", "MKS#XFS", MKS, \
    "MKS$(x): the 4 bytes of x as a single as a string (CVS reads them back)") \
  X(HELPER, "MKSMBF", DT_STRING, "D", "MKSMBF#XCS", MKSMBF, \
    "MKSMBF$(x): not available, error 73") \
  X(STANDARD, "OCT", DT_STRING, "L", "OCT#XCL", OCT, \
    "OCT$(n): the whole number n in octal digits") \
  X(HELPER, "OPEN", DT_VOID, "CIC.I", "OPEN#XVCICI", OPEN, \
    "OPEN mode$, #channel, file$ [, length]: opens the file on the channel (mode I, O, A or R; the length is not used)") \
  X(STANDARD, "RANDOMIZE", DT_VOID, ".D", "RANDOMIZE#XVD", RANDOMIZE, \
    "RANDOMIZE [seed]: starts the random numbers of RND anew, from the clock without a seed") \
  X(HELPER, "RENAME", DT_VOID, "CC", "RENAME#XVCC", RENAME, \
    "RENAME old$, new$: renames a file") \
  X(HELPER, "REPLY", DT_DOUBLE, "", "REPLY#XD", REPLY, \
    "REPLY: shows the message box and gives the button pressed (-1 the first, 1, 2, 3 the others)") \
  X(HELPER, "RESET", DT_VOID, "", "RESET#XV", RESET, \
    "RESET: closes every channel") \
  X(STANDARD, "RIGHT", DT_FIXSTRING, "FI", "RIGHT#XFFI", RIGHT, \
    "RIGHT$(s$, n): the last n characters of s$") \
  X(HELPER, "RMDIR", DT_VOID, "C", "RMDIR#XVC", RMDIR, \
    "RMDIR folder$: removes a folder") \
  X(STANDARD, "RND", DT_DOUBLE, ".D", "RND#XDD", RND, \
    "RND[(n)]: a random number from 0 to 1; RND(0) repeats the last one, a negative n starts a fixed sequence") \
  X(STANDARD, "RPLSTR", DT_VOID, "FIF", "RPLSTR#XVFIF", RPLSTR, \
    "RPLSTR s$, from, new$: overwrites s$ from position from with new$; the length of s$ stays") \
  X(STANDARD, "RTRIM", DT_FIXSTRING, "F", "RTRIM#XFF", RTRIM, \
    "RTRIM$(s$): s$ without its trailing blanks") \
  X(HELPER, "RUN", DT_VOID, "C", "RUN#XVC", RUN, \
    "RUN command$: starts another program, without waiting for it") \
  X(STANDARD, "SGN", DT_DOUBLE, "D", "SGN#XDD", SGN, \
    "SGN(x): -1, 0 or 1 as x is negative, 0 or positive") \
  X(STANDARD, "SIN", DT_DOUBLE, "D", "SIN#XDD", SIN, \
    "SIN(x): the sine of x (x in radians)") \
  X(STANDARD, "SPACE", DT_FIXSTRING, "I", "SPACE#XFI", SPACE, \
    "SPACE$(n): n blanks") \
  X(STANDARD, "SPC", DT_FIXSTRING, "I", "SPC#XFI", SPACE, \
    "SPC(n): in PRINT, n blanks") \
  X(STANDARD, "SQR", DT_DOUBLE, "D", "SQR#XDD", SQR, \
    "SQR(x): the square root of x") \
  X(STANDARD, "STR", DT_STRING, "D.C", "STR#XCDC", STR, \
    "STR$(x [, format$]): x as text, as PRINT shows it, or as PRINT USING format$ shows it") \
  X(STANDARD, "STRING", DT_FIXSTRING, "IF", "STRING#XFIF", STRING, \
    "STRING$(n, s$), STRING$(n, code): the first character of s$, or the character of code, n times") \
  X(STANDARD, "STRING@", DT_FIXSTRING, "II", "STRING@#XFII", STRINGCODE, \
    "STRING$(n, code): the character of code n times") \
  X(HELPER, "TAB", DT_STRING, "I", "TAB#XCI", TAB, \
    "TAB(n): in PRINT, moves to column n") \
  X(STANDARD, "TAN", DT_DOUBLE, "D", "TAN#XDD", TAN, \
    "TAN(x): the tangent of x (x in radians)") \
  X(STANDARD, "TIME", DT_STRING, "", "TIME#XC", TIME, \
    "TIME$: the time as HH:MM:SS") \
  X(STANDARD, "TIMER", DT_DOUBLE, "", "TIMER#XD", TIMER, \
    "TIMER: the seconds since midnight, with hundredths") \
  X(STANDARD, "UBOUND", DT_DOUBLE, "A.I", "UBOUND#XDAI", UBOUND, \
    "UBOUND(array() [, dimension]): the upper bound of the array's dimension (the first without one)") \
  X(STANDARD, "UCASE", DT_FIXSTRING, "F", "UCASE#XFF", UCASE, \
    "UCASE$(s$): s$ in upper case") \
  X(HELPER, "UNLOCK", DT_VOID, "I", "UNLOCK#XCI", UNLOCK, \
    "UNLOCK #channel: releases the lock of LOCK on the channel's file") \
  X(STANDARD, "VAL", DT_DOUBLE, "C", "VAL#XDC", VAL, \
    "VAL(s$): the number that s$ begins with, 0 when none") \
  X(STANDARD, "VARPTR", DT_DOUBLE, "A", "VARPTR#XDA", VARPTR, \
    "VARPTR(variable): the address of the variable's storage")
// clang-format on

namespace mirel::builtins {

enum Place { STANDARD, HELPER, INLINE, HELPER_ALIAS };

// The columns the compiler and the checks below use.
struct Fact {
  Place place;
  const char* name;
  const char* decorated;
  const char* description;
};

#define MIREL_BUILTIN_FACT(place, name, result, arguments, decorated, entry, description) \
  Fact{place, name, decorated, description},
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

// The description of the row named `name` (exact, upper case), or null.
constexpr const char* descriptionOf(const char* name) {
  for (const Fact& fact : FACTS)
    if (compareNames(fact.name, name) == 0) return fact.description;
  return nullptr;
}

constexpr int STANDARD_COUNT = countIn(STANDARD);
constexpr int HELPER_COUNT = countIn(HELPER) + countIn(HELPER_ALIAS);
constexpr int COMPILER_COUNT = countIn(STANDARD) + countIn(HELPER) + countIn(INLINE);

}  // namespace mirel::builtins
