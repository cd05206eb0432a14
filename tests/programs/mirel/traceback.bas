' An untrapped error in a nested procedure: its line, then the calls that
' led there, innermost first; a line in an INCLUDE file names that file.
' ERL still tells the program the main source's line.
DECLARE SUB Outer (K%)
DECLARE SUB Store (N%)
DECLARE FUNCTION Twice& (N%)
' $INCLUDE: 'traceback.inc'
PRINT Twice&(3)
CALL Outer(5)
END

SUB Outer (K%)
  PRINT "outer"
  CALL Store(K%)
END SUB

FUNCTION Twice& (N%)
  Twice& = 2 * N%
END FUNCTION
