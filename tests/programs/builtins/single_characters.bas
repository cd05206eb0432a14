' MID$, LEFT$, RIGHT$, LTRIM$ and RTRIM$ of one character: the character
' goes on like any other string when it is stored, appended to, changed in
' place with RPLSTR, mapped to upper case or compared, and leaves the
' other single characters as they were.
S$ = "abc"
C$ = MID$(S$, 2, 1)
D$ = C$
RPLSTR C$, 1, "X"
PRINT C$; D$; MID$(S$, 2, 1); CHR$(98); LEFT$(S$, 1); RIGHT$(S$, 1)
E$ = LEFT$(S$, 1)
E$ = E$ + "!"
PRINT E$; LEFT$(S$, 1); UCASE$(RIGHT$(S$, 1)); RIGHT$(S$, 1)
PRINT "["; LTRIM$("  z"); "]["; RTRIM$("y  "); "]"; LEN(MID$(S$, 3)); LEN(MID$(S$, 4, 1))
DIM P$(3)
FOR I% = 1 TO 3: P$(I%) = MID$(S$, I%, 1): NEXT
RPLSTR P$(2), 1, "Q"
PRINT P$(1); P$(2); P$(3); MID$(S$, 2, 1); (P$(1) = "a"); (P$(1) < P$(3))
N$ = MID$(CHR$(0) + "x", 1, 1)
PRINT LEN(N$); ASC(N$); ASC(MID$("x" + CHR$(200), 2, 1))
