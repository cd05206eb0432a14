' / divides as doubles whatever the types of its operands; \ stays the
' integer division.
DECLARE SUB Show (V AS DOUBLE)
DECLARE SUB ShowAny (V)
DIM A AS INTEGER, B AS INTEGER, L AS LONG, Q AS INTEGER
A = 147: B = 41: L = 7
PRINT A / B
PRINT A \ B
PRINT L / 2
PRINT USING "##.###"; A / B
PRINT STR$(A / B)
Show A / B
ShowAny A / B
IF A / B > 3.5 THEN PRINT "above 3.5"
IF A / B = 3 THEN PRINT "wrong: equal to 3" ELSE PRINT "not 3"
PRINT (A / B) * B
Q = A / B
PRINT Q
PRINT 7 / 2, -7 / 2
CONST Half = 1 / 2
PRINT Half
PRINT A / (B + L)

SUB Show (V AS DOUBLE)
  PRINT "Show"; V
END SUB

SUB ShowAny (V)
  PRINT "ShowAny"; V
END SUB
