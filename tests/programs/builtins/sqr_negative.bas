PRINT "before"
X = SQR(-1)
PRINT "not reached"
