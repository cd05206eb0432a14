' $LIBRARY: 'tools'
' The LIBRARY module's file lies beside the program's module file.
DECLARE SUB Greet(N$)
DECLARE FUNCTION Twice(X)
PRINT Twice(21)
Greet "Welt"
