' $LIBRARY: 'tools'
' Without --include the module in the folder lib is not found.
DECLARE FUNCTION Twice(X)
PRINT Twice(21)
