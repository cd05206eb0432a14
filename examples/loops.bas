' Loops: FOR with STEP, DO ... LOOP UNTIL and WHILE ... WEND.
FOR I% = 10 TO 1 STEP -3
  PRINT I%;
NEXT I%
PRINT
N = 1
DO
  N = N * 2
LOOP UNTIL N > 1000
PRINT "first power of two above 1000:"; N
K = 0
WHILE K < 3
  K = K + 1
  PRINT "K ="; K
WEND
