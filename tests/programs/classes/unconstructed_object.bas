' A virtual call through a pointer that never got its record is refused.
CLASS Box
  PUBLIC
  SUB Open
END CLASS
SUB Box.Open
  PRINT "open"
END SUB
DIM b AS POINTER TO Box
PRINT "before"
b.Open
PRINT "not reached"
