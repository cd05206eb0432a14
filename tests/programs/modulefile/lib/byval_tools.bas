' A LIBRARY module whose procedures take parameters by value, which makes
' them PASCAL procedures: they link like any other.
FUNCTION Repeat$(S$, BYVAL N%)
  R$ = ""
  FOR I = 1 TO N%
    R$ = R$ + S$
  NEXT
  Repeat$ = R$
END FUNCTION
SUB Show(BYVAL X#, Label$)
  PRINT Label$; X#
END SUB
FUNCTION Plain(X)
  Plain = X + 1
END FUNCTION
