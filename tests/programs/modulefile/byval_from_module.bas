' $LIBRARY: 'byval_tools'
' Procedures of a LIBRARY module with BYVAL parameters, and one without.
DECLARE FUNCTION Repeat$(S$, BYVAL N%)
DECLARE SUB Show(BYVAL X#, Label$)
DECLARE FUNCTION Plain(X)
PRINT Repeat$("ab", 3)
Show 2.5, "Wert:"
PRINT Plain(41)
