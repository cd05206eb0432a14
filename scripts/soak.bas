' Memory soak: loops, string building, array churn, records, objects and
' file writes, round after round. Every round releases what the previous
' one built. It runs in a folder of its own (scripts/soak.sh).
CLASS Counter
  PUBLIC
  Hits AS LONG
  Title AS STRING * 10
  SUB CONSTRUCTOR
  SUB Bump
END CLASS
SUB Counter.CONSTRUCTOR
  Title = "counter"
END SUB
SUB Counter.Bump
  Hits = Hits + 1
END SUB
DIM C AS POINTER TO Counter
TYPE Entry
  Id AS LONG
  Tag AS STRING * 12
  Score AS DOUBLE
END TYPE
DIM Book(40) AS Entry
DIM Words() AS STRING
FOR Round = 1 TO 1000000
  S$ = ""
  FOR I = 1 TO 60
    S$ = S$ + CHR$(65 + (I + Round) MOD 26)
    IF LEN(S$) > 40 THEN S$ = MID$(S$, 20) + LEFT$(S$, 3)
  NEXT
  REDIM Words(1 TO 30) AS STRING
  FOR I = 1 TO 30
    Words(I) = STRING$(I, 48 + I MOD 10) + S$
  NEXT
  ERASE Words
  FOR I = 0 TO 40
    Book(I).Id = Round + I
    Book(I).Tag = LEFT$(S$, 5) + STR$(I)
    Book(I).Score = Book(I).Score * 0.5 + I
  NEXT
  SELECT CASE LEFT$(S$, 1)
    CASE "A" TO "M": T$ = UCASE$(S$)
    CASE ELSE: T$ = LCASE$(S$)
  END SELECT
  T$ = ""
  ALLOCATE C
  FOR I = 1 TO 5: C.Bump: NEXT
  ERASE C
  IF Round MOD 50 = 0 THEN
    OPEN "O", #1, "soak.txt"
    FOR I = 1 TO 20: PRINT #1, S$; I: NEXT
    CLOSE #1
    KILL "soak.txt"
  END IF
NEXT
