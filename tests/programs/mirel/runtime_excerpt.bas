PRINT "vorher"
D = 0
PRINT 1 / D
