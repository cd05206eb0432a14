' An untrapped error stops the program in the debugger at its line.
PRINT "before"
D = 0
Q = 10 / D
PRINT "never"
