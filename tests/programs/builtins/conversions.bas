' Numbers as texts: HEX$, OCT$ and STR$.
PRINT "HEX$(255)", HEX$(255)
PRINT "HEX$(0)", HEX$(0)
PRINT "HEX$(65536)", HEX$(65536)
PRINT "HEX$(-1)", HEX$(-1)
PRINT "OCT$(8)", OCT$(8)
PRINT "OCT$(511)", OCT$(511)
PRINT "OCT$(-1)", OCT$(-1)
L& = 2147483647
PRINT "HEX$(L&)", HEX$(L&)
PRINT "OCT$(L&)", OCT$(L&)
D# = 48879.7
PRINT "HEX$(D#)", HEX$(D#)
PRINT "STR$(5)", "["; STR$(5); "]"
PRINT "STR$(-2.5)", "["; STR$(-2.5); "]"
PRINT "STR$(1/3)", "["; STR$(1 / 3); "]"
PRINT "STR$ USING", "["; STR$(3.14159, "##.##"); "]"
PRINT "CURRENCY$", LEN(CURRENCY$) > 0
