' The arithmetic functions: one line per call, the argument and the result.
PRINT "ABS(-3.5)", ABS(-3.5)
PRINT "ABS(0)", ABS(0)
PRINT "SGN(-2)", SGN(-2)
PRINT "SGN(0)", SGN(0)
PRINT "SGN(1E-9)", SGN(1E-9)
PRINT "SQR(2)", SQR(2)
PRINT "SQR(0)", SQR(0)
PRINT "ATN(1)*4", ATN(1) * 4
PRINT "COS(0)", COS(0)
PRINT "SIN(1)", SIN(1)
PRINT "TAN(1)", TAN(1)
PRINT "EXP(1)", EXP(1)
PRINT "EXP(-1)", EXP(-1)
PRINT "LOG(100)", LOG(100)
PRINT "LOG(EXP(2))", LOG(EXP(2))
X = 9: N% = -4
PRINT "SQR(X)", SQR(X)
PRINT "ABS(N%)", ABS(N%)
PRINT "SGN(N%)", SGN(N%)
PRINT "SQR(X)^2", SQR(X) ^ 2
