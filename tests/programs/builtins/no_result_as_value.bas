' Procedures without a result cannot stand where a value is wanted.
X = INSERTTABLE
X$ = INSERTTABLE
X = SETSIZE(1)
X = BEEP
PRINT RANDOMIZE(3)
IF RPLSTR(A$, 1, "x") THEN BEEP
Y = ABS(BEEP) + 1
' As statements they are fine.
BEEP
RANDOMIZE 3
RPLSTR A$, 1, "x"
