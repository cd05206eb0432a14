PRINT "ok"
PRINT (1 +
PRINT "zwei"; 2 +
