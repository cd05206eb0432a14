// Library entries whose behaviour is still to come. Each reports ERR_NOT_IMPLEMENTED
// "Nicht implementiert" and stores nothing, so a program that calls one
// stops (or traps) cleanly. When an entry gets its real function, point its
// record in the procedure tables there and remove the stand-in here.
#pragma once

namespace mirel::library::pending {

// Standard functions.
void ARRAYLEN(unsigned char* arguments, unsigned char* result);  // @LEN
void ABS(unsigned char* arguments, unsigned char* result);
void ATN(unsigned char* arguments, unsigned char* result);
void COS(unsigned char* arguments, unsigned char* result);
void CURRENCY(unsigned char* arguments, unsigned char* result);
void DATE(unsigned char* arguments, unsigned char* result);
void EXP(unsigned char* arguments, unsigned char* result);
void HEX(unsigned char* arguments, unsigned char* result);
void INSTR(unsigned char* arguments, unsigned char* result);
void LBOUND(unsigned char* arguments, unsigned char* result);
void LCASE(unsigned char* arguments, unsigned char* result);
void LEFT(unsigned char* arguments, unsigned char* result);
void LEN(unsigned char* arguments, unsigned char* result);
void LOG(unsigned char* arguments, unsigned char* result);
void LTRIM(unsigned char* arguments, unsigned char* result);
void MID(unsigned char* arguments, unsigned char* result);
void OCT(unsigned char* arguments, unsigned char* result);
void RANDOMIZE(unsigned char* arguments, unsigned char* result);
void RIGHT(unsigned char* arguments, unsigned char* result);
void RND(unsigned char* arguments, unsigned char* result);
void RPLSTR(unsigned char* arguments, unsigned char* result);
void RTRIM(unsigned char* arguments, unsigned char* result);
void SGN(unsigned char* arguments, unsigned char* result);
void SIN(unsigned char* arguments, unsigned char* result);
void SQR(unsigned char* arguments, unsigned char* result);
void STRING(unsigned char* arguments, unsigned char* result);
void STRINGCODE(unsigned char* arguments, unsigned char* result);  // STRING@
void TAN(unsigned char* arguments, unsigned char* result);
void TIME(unsigned char* arguments, unsigned char* result);
void TIMER(unsigned char* arguments, unsigned char* result);
void UBOUND(unsigned char* arguments, unsigned char* result);
void UCASE(unsigned char* arguments, unsigned char* result);
void VARPTR(unsigned char* arguments, unsigned char* result);

// PRINT, LPRINT and WRITE.

}  // namespace mirel::library::pending
