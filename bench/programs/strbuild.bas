' String building and comparing: keys made by concatenation ("k" and
' three digits of a STR$), compared with the previous key and a pivot
' (=, <, >), cut with LEFT$ and RIGHT$ and appended to a line that is
' started afresh past 2000 bytes; 200,000 keys. Prints the counts of
' each outcome, the lines started and the last line's length.
P$ = "k500"
B$ = ""
L$ = ""
E& = 0: LT& = 0: GT& = 0: F& = 0: N% = 0
S& = 1
FOR I& = 1 TO 200000
  S& = (S& * 75 + 74) MOD 65537
  K$ = "k" + RIGHT$(STR$(1000 + S& MOD 1000), 3)
  IF K$ = B$ THEN E& = E& + 1
  IF K$ < P$ THEN LT& = LT& + 1 ELSE IF K$ > P$ THEN GT& = GT& + 1
  IF LEFT$(K$, 2) = "k1" THEN F& = F& + 1
  L$ = L$ + RIGHT$(K$, 2) + ","
  IF LEN(L$) > 2000 THEN L$ = "": N% = N% + 1
  B$ = K$
NEXT
PRINT E&; LT&; GT&; F&; N%; LEN(L$)
