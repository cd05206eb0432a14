' Notes after a diagnostic: a likely spelling, a reserved name used as a
' variable, the end of a line, and the line where an open block began.
SUB Report (Value)
  PRINT Value
END SUB
PRITN 1
Delete = 4
Name = 3
Single = 5
Line = 6
SET_ON = 7
PRINT 8 +
IF 1 THEN
  PRINT 9
