PRINT "a"; "b", "c"
PRINT 1; -2; 3
PRINT "no line end";
PRINT " - continued"
PRINT "x"; TAB(10); "y"; SPC(3); "z"
WRITE "text", 12, -3.5
