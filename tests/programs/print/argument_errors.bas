' Argument errors: each statement reports its first one.
SETBOLD 1, 2
SETSIZE
SETSIZE "big"
SETSIZE 40000
PRINT SPACE(1.5)
PRINT STR()
PRINT STR(1, 2)
PRINT STR("a")
PRINT LEN(N% + 1)
X$ = SPC(3)
PRINT CINT(40000); CHR(300); ASC(5)
PRINT #0, 1
PRINT USING "#", 1
