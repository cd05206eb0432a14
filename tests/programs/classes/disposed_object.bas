' A virtual call on a record that was disposed is refused with its error.
CLASS Box
  PUBLIC
  SUB Open
END CLASS
SUB Box.Open
  PRINT "open"
END SUB
DIM b AS POINTER TO Box
ALLOCATE b
b.Open
ERASE b
b.Open
PRINT "not reached"
