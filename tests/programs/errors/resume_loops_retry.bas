' RESUME and RESUME 0 where a loop closes run the failing statement again:
' the LOOP test alone, not the body's last statement with it; the body's
' last statement alone; RESUME with a label leaves a failing NEXT.
ON ERROR GOTO Retry
Z = 0
N = 0
DO
  N = N + 1
  PRINT "loop body"; N
LOOP WHILE N < 1 / Z
PRINT "after LOOP WHILE"; N
Z = 0
N = 0
DO
  N = N + 1
  PRINT "body"; 2 / Z
LOOP UNTIL N >= 2
PRINT "after LOOP UNTIL"; N
Z = 0
I = 0
WHILE I < 2
  I = I + 1
  PRINT "while"; 3 / Z
WEND
PRINT "after WEND"; I
ON ERROR GOTO Leave
FOR I% = 32766 TO 32767
  PRINT I%
NEXT I%
PRINT "not reached"
Gone:
PRINT "left the FOR at"; I%
END
Retry:
PRINT "error"; ERR; "in line"; ERL
Z = 0.5
IF ERL = 16 THEN RESUME 0
RESUME
Leave:
PRINT "error"; ERR; "in line"; ERL
RESUME Gone
