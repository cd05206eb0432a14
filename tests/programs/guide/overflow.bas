Small% = 32000
Small% = Small% + 1000
PRINT "not reached"
