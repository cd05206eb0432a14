INPUT "Number"; N
PRINT "not reached"
