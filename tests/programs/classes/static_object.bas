' A STATIC object of a procedure is constructed at the first call only,
' keeps its members between calls and is destroyed when the program ends.
CLASS Counter
  PUBLIC
  N AS INTEGER
  SUB CONSTRUCTOR
  SUB DESTRUCTOR
  VIRTUAL SUB Bump
END CLASS
SUB Counter.CONSTRUCTOR
  PRINT "construct"
  N = 10
END SUB
SUB Counter.DESTRUCTOR
  PRINT "destruct"; N
END SUB
SUB Counter.Bump
  N = N + 1
END SUB
SUB Work
  STATIC C AS Counter
  C.Bump
  PRINT "work"; C.N
END SUB
DIM Main AS Counter
Work
Work
Work
PRINT "end"
