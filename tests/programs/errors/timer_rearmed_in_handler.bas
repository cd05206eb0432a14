' A handler that sets its timer again before RETURN: each event comes in
' between two statements, whatever the statement it waits for is doing.
ON TIMER(0.001) GOSUB Tick
TIMER ON
Start = TIMER
Ticks = 0
Bad = 0
DO WHILE Ticks < 100 AND TIMER - Start < 20
  A$ = "<" + STR$(Ticks MOD 10) + ">"
  IF LEN(A$) <> 4 THEN Bad = Bad + 1
  S = 1 + 2 * 3
  IF S <> 7 THEN Bad = Bad + 1
LOOP
TIMER STOP
PRINT "enough ticks:"; Ticks >= 100
PRINT "wrong results:"; Bad
END

Tick:
  Ticks = Ticks + 1
  ON TIMER(0.001) GOSUB Tick
  TIMER ON
  RETURN
