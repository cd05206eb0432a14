PRINT "ok"
PRINT "Grüße"; (1 +
	X = (2 *
