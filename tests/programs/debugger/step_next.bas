' Stepping through statements, two of them on one line.
A = 1: B = 2
IF A < B THEN
  PRINT "less"
END IF
C = A + B
PRINT C
