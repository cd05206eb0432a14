// The library entries of INPUT and LINE INPUT. An INPUT statement is
// compiled as @INP (console) or @IN (a channel), one scan helper per
// variable, and @SCNTST, repeated from @INP while @SCNTST gives 0.
//
// Entry   decorated name   arguments -> result
// INP     @INP#XVIC        count (ignored), [prompt]: the console's line
// IN      @IN#XVII         count (ignored), channel: a line of the channel
// INLNP   @INLNP#XCC       [prompt] -> the console's line (LINE INPUT)
// INLN    @INLN#XCI        channel -> a line of the channel (LINE INPUT #)
// SCNI    @SCNI#XD         -> next field as an INTEGER
// SCNL    @SCNL#XD         -> next field as a LONG
// SCND    @SCND#XD         -> next field as a DOUBLE
// SCNC    @SCNC#XC         -> next field as a text
// SCNF    @SCNF#XF         -> next field as a string
// SCNTST  @SCNTST#XD       -> -1 when the line fitted, 0 to ask again
// VAL     VAL#XDC          text -> the number it begins with
//
// Only a line from the console ends the console's dialog: the screen text
// it showed is cleared, or the next dialog asks again with the retry
// message. A line from a file leaves the screen text alone.
#pragma once

namespace mirel::library {

void INP(unsigned char* arguments, unsigned char* result);
void IN(unsigned char* arguments, unsigned char* result);
void INLNP(unsigned char* arguments, unsigned char* result);
void INLN(unsigned char* arguments, unsigned char* result);
void SCNI(unsigned char* arguments, unsigned char* result);
void SCNL(unsigned char* arguments, unsigned char* result);
void SCND(unsigned char* arguments, unsigned char* result);
void SCNC(unsigned char* arguments, unsigned char* result);
void SCNF(unsigned char* arguments, unsigned char* result);
void SCNTST(unsigned char* arguments, unsigned char* result);
void VAL(unsigned char* arguments, unsigned char* result);

}  // namespace mirel::library
