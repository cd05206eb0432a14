PRINT "vor dem Fehler"
X = 0
Y = 1 / X
PRINT "nie"
