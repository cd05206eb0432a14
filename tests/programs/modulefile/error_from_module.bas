' A run-time error of a program run from its module file names its line.
X = 1
PRINT "vorher"
Y = X / 0
PRINT "nachher"
