' A BASIC procedure declared with BYVAL or OPTIONAL parameters is still
' defined in the program.
DECLARE SUB Twice (BYVAL N%)
DECLARE SUB Greet (Name$, OPTIONAL Times%)
DECLARE FUNCTION Half# (BYVAL X#)
Twice 21
Greet "Ada", 2
PRINT Half#(7)

SUB Twice (BYVAL N%)
  PRINT N% * 2
END SUB

SUB Greet (Name$, OPTIONAL Times%)
  PRINT "Hello "; Name$; Times%
END SUB

FUNCTION Half# (BYVAL X#)
  Half# = X# / 2
END FUNCTION
