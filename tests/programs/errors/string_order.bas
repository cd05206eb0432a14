' Strings order byte by byte; a prefix comes before its extensions.
PRINT "kohl" < "m", "ZZ" < "AAA", "ab" < "abc", "abc" > "ab", "B" > "AA"
A$ = "kohl": B$ = "m": C$ = "ZZ": D$ = "AAA"
PRINT A$ < B$, C$ < D$, A$ + "x" > A$, "" < B$, CHR$(200) > "z"
FOR Each = 1 TO 4
  IF Each = 1 THEN W$ = "kohl"
  IF Each = 2 THEN W$ = "mz"
  IF Each = 3 THEN W$ = "ZZ"
  IF Each = 4 THEN W$ = "m"
  SELECT CASE W$
    CASE "a" TO "m"
      PRINT W$; " is in a to m"
    CASE IS < "a"
      PRINT W$; " is before a"
    CASE ELSE
      PRINT W$; " is after m"
  END SELECT
NEXT Each
