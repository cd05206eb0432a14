' A second pointer to a record that was disposed finds a dead object.
CLASS Box
  PUBLIC
  SUB Open
  SUB DESTRUCTOR
END CLASS
SUB Box.Open
  PRINT "open"
END SUB
SUB Box.DESTRUCTOR
  PRINT "gone"
END SUB
DIM b AS POINTER TO Box
DIM c AS POINTER TO Box
ALLOCATE b
c = b
c.Open
ERASE b
c.Open
PRINT "not reached"
