PRINT "before"
X = EXP(710)
PRINT "not reached"
