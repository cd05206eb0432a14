DIM A(3)
PRINT "before"
A(5) = 1
PRINT "never"
