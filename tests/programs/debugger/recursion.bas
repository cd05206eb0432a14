' where inside recursion, and an error that stops in a procedure.
DECLARE FUNCTION Fact (N%)
DECLARE SUB Fail (Divisor)
PRINT Fact(3)
D = 0
CALL Fail(D)
PRINT "never"

FUNCTION Fact (N%)
  IF N% <= 1 THEN
    Fact = 1
  ELSE
    Fact = N% * Fact(N% - 1)
  END IF
END FUNCTION

SUB Fail (Divisor)
  PRINT 1 / Divisor
END SUB
