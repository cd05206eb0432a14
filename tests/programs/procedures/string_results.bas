' String FUNCTIONs called many times: results, locals and by-value copies
' are released (the sanitizer build checks for leaks).
FUNCTION Repeat$ (BYVAL Text$, N%)
  Work$ = ""
  FOR I% = 1 TO N%: Work$ = Work$ + Text$: NEXT
  Text$ = "gone"
  Repeat$ = Work$
END FUNCTION
FUNCTION Wrap$ (S$)
  Wrap$ = "[" + S$ + "]"
END FUNCTION
FOR K% = 1 TO 500
  R$ = Wrap$(Repeat$("ab", 3))
NEXT
PRINT R$; Wrap$(""); Repeat$("x", 0); "|"
