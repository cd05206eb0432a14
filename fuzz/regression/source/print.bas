PRINT "x"
