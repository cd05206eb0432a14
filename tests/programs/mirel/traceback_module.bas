' Run from a module file, which keeps no places of INCLUDE files: lines in
' them are the INCLUDE line of the main source.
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
