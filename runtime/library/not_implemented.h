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
void VAL(unsigned char* arguments, unsigned char* result);
void VARPTR(unsigned char* arguments, unsigned char* result);

// Input statements.
void CLOSE(unsigned char* arguments, unsigned char* result);  // @CLOSE
void IN(unsigned char* arguments, unsigned char* result);     // @IN
void INLN(unsigned char* arguments, unsigned char* result);
void INLNP(unsigned char* arguments, unsigned char* result);
void INP(unsigned char* arguments, unsigned char* result);
void SCNC(unsigned char* arguments, unsigned char* result);
void SCND(unsigned char* arguments, unsigned char* result);
void SCNF(unsigned char* arguments, unsigned char* result);
void SCNI(unsigned char* arguments, unsigned char* result);
void SCNL(unsigned char* arguments, unsigned char* result);
void SCNTST(unsigned char* arguments, unsigned char* result);

// PRINT, LPRINT and WRITE.

// Files, directories and channels.
void CHDIR(unsigned char* arguments, unsigned char* result);
void ENDOFFILE(unsigned char* arguments, unsigned char* result);  // EOF
void FREEFILE(unsigned char* arguments, unsigned char* result);
void KILL(unsigned char* arguments, unsigned char* result);
void LOCK(unsigned char* arguments, unsigned char* result);
void LOF(unsigned char* arguments, unsigned char* result);
void MKDIR(unsigned char* arguments, unsigned char* result);
void OPEN(unsigned char* arguments, unsigned char* result);
void RENAME(unsigned char* arguments, unsigned char* result);
void RESET(unsigned char* arguments, unsigned char* result);
void RMDIR(unsigned char* arguments, unsigned char* result);
void RUN(unsigned char* arguments, unsigned char* result);
void UNLOCK(unsigned char* arguments, unsigned char* result);

// Binary number conversions.
void CVD(unsigned char* arguments, unsigned char* result);
void CVI(unsigned char* arguments, unsigned char* result);
void CVL(unsigned char* arguments, unsigned char* result);
void CVS(unsigned char* arguments, unsigned char* result);
void MKD(unsigned char* arguments, unsigned char* result);
void MKI(unsigned char* arguments, unsigned char* result);
void MKL(unsigned char* arguments, unsigned char* result);
void MKS(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library::pending
