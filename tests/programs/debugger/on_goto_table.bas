' The words of an ON ... GOTO table are labels, never a LINE instruction:
' the third label, 498, has the LINE opcode in the byte where an
' instruction keeps it, and the first, 84, would be its line.
DECLARE SUB Show (What$)
X = 0
ON X GOTO First, Second, Third: CALL Show("fell through")
X = X + 1
First:
CALL Show("first")
GOTO Done
Second:
CALL Show("second")
PRINT "2"; : PRINT "2"; : PRINT "2"; : PRINT "2"; : PRINT "2"; : PRINT "2"
PRINT "2"; : PRINT "2"; : PRINT "2": X = 1: X = 2: X = 3
GOTO Done
Third:
CALL Show("third")
Done:
END

SUB Show (What$)
  PRINT What$
END SUB
