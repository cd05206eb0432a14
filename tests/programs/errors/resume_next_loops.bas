' RESUME NEXT after an error where a loop closes: a failing NEXT, WEND or
' LOOP goes on after its loop; a failing last statement of a loop body, a
' CASE body or an IF branch goes on with the loop's test.
ON ERROR GOTO Handler
Z = 0
FOR I% = 32000 TO 32767 STEP 500
  PRINT I%
NEXT I%
PRINT "after the FOR whose step overflows"
FOR I% = 1 TO 2
  FOR J% = 32766 TO 32767
    PRINT I%; J%
  NEXT J%
  PRINT "after the inner NEXT"
NEXT I%
FOR I = 1 TO 3
  PRINT "for"; I; 1 / Z
NEXT I
PRINT "after the FOR body"
N = 0
WHILE N < 3
  N = N + 1
  PRINT "while"; N; 1 / Z
WEND
PRINT "after the WHILE body"
N = 0
DO WHILE N < 3
  N = N + 1
  PRINT "do while"; N; 1 / Z
LOOP
PRINT "after the DO WHILE body"
N = 0
DO
  N = N + 1
  IF N > 3 THEN EXIT DO
  PRINT "plain loop"; N; 1 / Z
LOOP
PRINT "after the plain LOOP body"
N = 0
DO
  N = N + 1
  PRINT "loop while"; N; 1 / Z
LOOP WHILE N < 3
PRINT "after the LOOP WHILE body"
N = 0
DO
  N = N + 1
  PRINT "loop until"; N; 1 / Z
LOOP UNTIL N >= 3
PRINT "after the LOOP UNTIL body"
N = 0
DO
  N = N + 1
  PRINT "loop until fails"; N
LOOP UNTIL 1 / Z
PRINT "after the failing LOOP UNTIL"
N = 0
DO
  N = N + 1
  FOR K% = 32767 TO 32767
  NEXT K%
LOOP WHILE N < 2
PRINT "after the NEXT at the end of a LOOP body"; N
FOR I = 1 TO 3
  SELECT CASE I
    CASE 1
      PRINT "case 1"; 1 / Z
    CASE 2
      PRINT "case 2"
      FOR K% = 32767 TO 32767
      NEXT K%
    CASE ELSE
      PRINT "case else"; 1 / Z
  END SELECT
  PRINT "after the SELECT"; I
NEXT I
FOR I = 1 TO 2
  IF I = 1 THEN
    PRINT "then"; 1 / Z
  ELSE
    PRINT "else"; 1 / Z
  END IF
NEXT I
PRINT "after the IF branches"
END
Handler:
PRINT "error"; ERR; "in line"; ERL
RESUME NEXT
