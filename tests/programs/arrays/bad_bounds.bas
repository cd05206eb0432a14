' Bounds known only at run time: an upper bound below the lower one is 9.
Low% = 5: High% = 4
DIM A%(Low% TO High%)
PRINT "not reached"
