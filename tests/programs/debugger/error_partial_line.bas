' The partial last line of the screen text is written when the error ends
' the program, before the debugger says that it has ended.
DIM A(3)
PRINT "whole line"
PRINT "partial";
A(5) = 1
