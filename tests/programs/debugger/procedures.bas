' Breakpoints in a SUB, stepping into and over calls, finish.
DECLARE SUB Greet (Who$, Times%)
DECLARE FUNCTION Twice (N)
Total = 0
CALL Greet("Ada", 2)
R = Twice(21)
PRINT "R ="; R
END

SUB Greet (Who$, Times%)
  DIM Count AS INTEGER
  FOR Count = 1 TO Times%
    PRINT "Hello, "; Who$
  NEXT
  Total = Total + Times%
END SUB

FUNCTION Twice (N)
  Dbl = N * 2
  Twice = Dbl
END FUNCTION
