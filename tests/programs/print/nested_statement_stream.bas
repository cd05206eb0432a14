' Functions that print, called from the items of a PRINT statement: each
' inner statement shows its own box where it ends, and every line of the
' screen text is written once and in order.
FUNCTION Twice(X AS INTEGER) AS INTEGER
  PRINT "inside Twice"; X; "|"
  Twice = X * 2
END FUNCTION

FUNCTION Formatted(X AS INTEGER) AS INTEGER
  PRINT USING "inner ## using"; X
  Formatted = X + 1
END FUNCTION

FUNCTION Deeper(X AS INTEGER) AS INTEGER
  PRINT "deeper"; Twice(X); "end"
  Deeper = X
END FUNCTION

FUNCTION Asks(X AS INTEGER) AS INTEGER
  PRINT "asked"
  Asks = REPLY
END FUNCTION

FUNCTION Named$(X AS INTEGER)
  LINE INPUT "Name? "; N$
  Named$ = N$
END FUNCTION

PRINT "first line"
PRINT "A"; Twice(3); "B"
PRINT USING "## and ##"; Formatted(1); Twice(2)
PRINT "E";
PRINT "F"; Twice(4)
PRINT "G"; Deeper(5)
PRINT "H"; Asks(0); "I"
PRINT "J";
PRINT "K "; Named$(0); " L"
PRINT "last"
