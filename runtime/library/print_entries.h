// The library entries of PRINT, LPRINT and WRITE, TAB, SPC, BEEP, REPLY and
// STR. Each has the entry signature of the procedure tables: the argument
// block (far addresses, first parameter first) and the 32-byte result area.
// All act on the printer of the calling machine (THISVM).
//
// Entry        decorated name(s)
// VMUSNG       @USNG#XVCI       begin a statement: [format], [channel]
// PRI PRL      @PRI#XVI @PRL#XVL   print an INTEGER / LONG
// VMPRD        @PRD#XVD         print a DOUBLE
// PRC          @PRC#XVC         print a text
// PRF          @PRF#XVF @PRFS#XVF  print a string
// PRFI PRFL PRFD PRFC PRFF      the same, as a field of 14 (a comma follows)
// WRI WRL WRD WRC              @WRI#XVI @WRL#XVL @WRD#XVD @WRC#XVC
// WRF          @WRF#XVI         write a string (its argument is an MRSTRING)
// PREND        @PREND#XV        end a statement
// PRLN         @PRLN#XV         end a statement with a line end
// VMBUF        (by name only)   end a statement into a buffer: buffer C, size I
// TAB          TAB#XCI          move to a column of the line; result ""
// SPACE        SPACE#XFI SPC#XFI  n blanks
// BEEP         BEEP#XV
// ENDPRINT     ENDPRINT#XV LCLOSE#XV
// REPLY        REPLY#XD         show the screen text; the button pressed
// STR          STR#XCDC         a number as text: x, [format]
#pragma once
#include "common/visibility.h"

extern "C" {
MIREL_EXPORT void VMUSNG(unsigned char* arguments, unsigned char* result);
MIREL_EXPORT void VMPRD(unsigned char* arguments, unsigned char* result);
MIREL_EXPORT void VMBUF(unsigned char* arguments, unsigned char* result);
}

namespace mirel::library {

void PRI(unsigned char* arguments, unsigned char* result);
void PRL(unsigned char* arguments, unsigned char* result);
void PRC(unsigned char* arguments, unsigned char* result);
void PRF(unsigned char* arguments, unsigned char* result);
void PRFI(unsigned char* arguments, unsigned char* result);
void PRFL(unsigned char* arguments, unsigned char* result);
void PRFD(unsigned char* arguments, unsigned char* result);
void PRFC(unsigned char* arguments, unsigned char* result);
void PRFF(unsigned char* arguments, unsigned char* result);
void WRI(unsigned char* arguments, unsigned char* result);
void WRL(unsigned char* arguments, unsigned char* result);
void WRD(unsigned char* arguments, unsigned char* result);
void WRC(unsigned char* arguments, unsigned char* result);
void WRF(unsigned char* arguments, unsigned char* result);
void PREND(unsigned char* arguments, unsigned char* result);
void PRLN(unsigned char* arguments, unsigned char* result);
void TAB(unsigned char* arguments, unsigned char* result);
void SPACE(unsigned char* arguments, unsigned char* result);
void BEEP(unsigned char* arguments, unsigned char* result);
void ENDPRINT(unsigned char* arguments, unsigned char* result);
void REPLY(unsigned char* arguments, unsigned char* result);
void STR(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
