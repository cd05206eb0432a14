' Procedures without a result cannot stand where a value is wanted.
DECLARE SUB SOMESUB (N)
X = INSERTTABLE
X$ = INSERTTABLE
X = SETSIZE(1)
X = BEEP
PRINT RANDOMIZE(3)
IF RPLSTR(A$, 1, "x") THEN BEEP
Y = ABS(BEEP) + 1
X = SOMESUB(1)
Z$ = "a" + SOMESUB(2)
' As statements they are fine.
BEEP
RANDOMIZE 3
RPLSTR A$, 1, "x"
SOMESUB 3
CALL SOMESUB(4)

SUB SOMESUB (N)
END SUB
