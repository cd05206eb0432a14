// Library entries whose behaviour is still to come. Each reports ERR_NOT_IMPLEMENTED
// "Nicht implementiert" and stores nothing, so a program that calls one
// stops (or traps) cleanly. When an entry gets its real function, point its
// record in the procedure tables there and remove the stand-in here.
#pragma once

namespace mirel::library::pending {

// Standard functions.
void VAL(unsigned char* arguments, unsigned char* result);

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
