' Every numeric argument may be given as any numeric type: constants,
' INTEGER, LONG and DOUBLE variables and expressions are converted to what
' the function takes (INTEGER and LONG by truncation toward zero).
N% = 3: L& = 3: D# = 3.7: A$ = "abcdef"
PRINT LEFT$(A$, N%); LEFT$(A$, L&); LEFT$(A$, D#); LEFT$(A$, N% + 0.5); LEFT$(A$, 3)
PRINT RIGHT$(A$, N%); MID$(A$, L&, D#); MID$(A$, D# + 1, N%); MID$(A$, 3, 3)
PRINT INSTR(N%, A$, "c"); INSTR(L&, A$, "d"); INSTR(D#, A$, "e"); INSTR(N% * 2, A$, "f")
PRINT "["; SPACE$(N%); SPACE$(L&); SPACE$(D#); "]"; LEN(SPACE$(N% + L&))
PRINT STRING$(N%, "x"); STRING$(L&, 121); STRING$(D#, A$); STRING(N%, 48 + N%)
PRINT HEX$(N%); " "; HEX$(L& * 1000); " "; HEX$(D#); " "; OCT$(N% + 5)
PRINT ABS(N%); ABS(L&); ABS(-D#); SQR(N% + 6); SGN(-L&)
PRINT STR$(N%); STR$(L&); STR$(D#); STR$(N% / 2)
PRINT LEN(A$ + A$); LEN(LEFT$(A$, N%)); UCASE$(MID$(A$, N%)); LCASE$(UCASE$(A$))
PRINT CHR$(64 + N%); CHR$(64 + L&); CHR$(64 + D#); ASC(MID$(A$, N%))
X = RND(-N%): Y = RND(-L&): Z = RND(-D#)
PRINT X = Y; Y = Z
