' $LIBRARY: 'tools'
' The LIBRARY module's file is found in the --include folder.
DECLARE SUB Greet(N$)
DECLARE FUNCTION Twice(X)
PRINT Twice(21)
Greet "Welt"
