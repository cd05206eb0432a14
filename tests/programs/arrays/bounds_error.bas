' A subscript above the upper bound stops the run with 9.
DIM A%(1 TO 3)
A%(3) = 1
PRINT "before"
A%(4) = 2
PRINT "not reached"
