PRINT "before"
X = LOG(0)
PRINT "not reached"
