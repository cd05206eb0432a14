' Soak through the mirel command: screen text streamed line by line,
' errors trapped in subscripts and inside calls, and a timer every
' millisecond, round after round. Every round releases what it built; the
' screen text already written must not be kept.
DECLARE FUNCTION Risky(N)
ON ERROR GOTO Trapped
ON TIMER(0.001) GOSUB Tick
TIMER ON
DIM Table(10)
Ticks = 0: Caught = 0
FOR Round& = 1 TO 2000000000
  S$ = STRING$(Round& MOD 30, 65 + Round& MOD 26)
  ' A subscript out of range, trapped, and the statement after it goes on.
  Table(Round& MOD 12) = Round&
  ' An error raised inside a call, trapped by the main program's handler.
  R = Risky(Round& MOD 7)
  PRINT "round"; Round&; S$; R
  IF Round& MOD 1000 = 0 THEN PRINT "ticks"; Ticks; "caught"; Caught;
  IF Round& MOD 1000 = 0 THEN PRINT
NEXT
END

Trapped:
  Caught = Caught + 1
  RESUME NEXT

Tick:
  Ticks = Ticks + 1
  ON TIMER(0.001) GOSUB Tick
  TIMER ON
  RETURN

FUNCTION Risky(N)
  Risky = 10 / N
END FUNCTION
