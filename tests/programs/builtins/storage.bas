' LEN of a variable that is not a string is its storage size in bytes;
' VARPTR is the address of the variable's storage.
N% = 1: L& = 2: D# = 3: S$ = "text"
PRINT "LEN(N%)", LEN(N%)
PRINT "LEN(L&)", LEN(L&)
PRINT "LEN(D#)", LEN(D#)
PRINT "LEN(S$)", LEN(S$)
PRINT "VARPTR stable", VARPTR(N%) = VARPTR(N%)
PRINT "VARPTR apart", VARPTR(L&) - VARPTR(N%) <> 0 AND VARPTR(D#) <> VARPTR(L&)
PRINT "VARPTR not 0", VARPTR(S$) <> 0
