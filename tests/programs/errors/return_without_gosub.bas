' RETURN without GOSUB is the program's error 3.
PRINT "start"
GOSUB Subroutine
PRINT "back"
Subroutine:
PRINT "sub"
RETURN
