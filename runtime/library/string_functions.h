// The string functions. Positions and lengths are in bytes; positions given
// by the program are 1-based. String arguments (F) arrive as the addresses
// of MRSTRINGs that stay the caller's; string results (F) are new MRSTRINGs
// the caller takes over, each made with one far allocation (or none when
// empty). Nothing here allocates anywhere else.
//
// Bad counts and positions raise ERR_ILLEGAL_CALL and go on with the replacement value
// (LEFT$("ABC", 0) raises ERR_ILLEGAL_CALL and makes "A"); the machine delivers 0 for a
// call that raised an error.
//
// Entry       decorated name    arguments
// LEN         LEN#XDF           s
// INSTR       INSTR#XDIFF       from, s, find (the compiler supplies from = 1)
// LEFT RIGHT  LEFT#XFFI ...     s, n
// MID         MID#XFFII         s, from, [n: to the end]
// LTRIM RTRIM LTRIM#XFF ...     s: leading / trailing blanks (0x20) removed
// LCASE UCASE LCASE#XFF ...     s up to its first NUL, ASCII letters mapped
// STRING      STRING#XFIF       n, s: n times the first byte of s (NUL when empty)
// STRINGCODE  STRING@#XFII      n, code: n times the byte code
// RPLSTR      RPLSTR#XVFIF      target, from, source: overwrites the target
//                               variable in place, its length unchanged
#pragma once

namespace mirel::library {

void LEN(unsigned char* arguments, unsigned char* result);
void INSTR(unsigned char* arguments, unsigned char* result);
void LEFT(unsigned char* arguments, unsigned char* result);
void RIGHT(unsigned char* arguments, unsigned char* result);
void MID(unsigned char* arguments, unsigned char* result);
void LTRIM(unsigned char* arguments, unsigned char* result);
void RTRIM(unsigned char* arguments, unsigned char* result);
void LCASE(unsigned char* arguments, unsigned char* result);
void UCASE(unsigned char* arguments, unsigned char* result);
void STRING(unsigned char* arguments, unsigned char* result);
void STRINGCODE(unsigned char* arguments, unsigned char* result);
void RPLSTR(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
