' Strings built by appending: every variable keeps its own value, however
' the text it was made from grows.
S$ = "ab"
S$ = S$ + S$
PRINT "S$ + S$ [" + S$ + "]"
T$ = S$
S$ = S$ + "x"
PRINT "copy kept [" + T$ + "] [" + S$ + "]"
U$ = S$ + S$ + S$
PRINT "three times"; LEN(U$); "[" + U$ + "]"
DIM F AS STRING * 4
F = "pq"
F = F + "rstuv"
PRINT "fixed [" + F + "]"; LEN(F)
V$ = F + F
PRINT "fixed twice [" + V$ + "]"
' A string grown character by character past many block sizes, cut and
' searched, as the string benchmark does.
W$ = ""
K& = 0
FOR I& = 1 TO 5000
  W$ = W$ + CHR$(65 + I& MOD 26)
  IF LEN(W$) > 700 THEN W$ = MID$(W$, 300)
  IF INSTR(W$, "XYZ") > 0 THEN K& = K& + 1
NEXT
PRINT LEN(W$); K&; LEFT$(W$, 5); RIGHT$(W$, 5)
' Appending to the longest string cuts at 32767 bytes.
L$ = STRING$(32760, "a")
FOR I = 1 TO 5: L$ = L$ + "bcd": NEXT
PRINT LEN(L$); RIGHT$(L$, 8)
