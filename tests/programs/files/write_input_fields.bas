' INPUT # reads back exactly the fields WRITE # wrote: quotes, commas,
' blanks, empty strings, every byte a line can carry, and strings of any
' length up to the longest, even one made only of double quotes.
DIM Sent$(9)
Q$ = CHR$(34)
Sent$(1) = "say " + Q$ + "hi" + Q$
Sent$(2) = "a, b"
Sent$(3) = "  blanks  "
Sent$(4) = ""
Sent$(5) = Q$
FOR B = 1 TO 255
  IF B <> 10 AND B <> 13 AND B <> 26 THEN Sent$(6) = Sent$(6) + CHR$(B)
NEXT
Sent$(7) = STRING$(254, "x")
Sent$(8) = STRING$(32767, "y")
Sent$(9) = STRING$(32767, 34)
OPEN "O", #1, "fields.txt"
WRITE #1, Sent$(1), Sent$(2), Sent$(3), Sent$(4), 1.5
FOR I = 5 TO 9
  WRITE #1, Sent$(I)
NEXT
CLOSE #1
OPEN "I", #1, "fields.txt"
INPUT #1, A$, B$, C$, D$, N
PRINT A$ = Sent$(1); B$ = Sent$(2); C$ = Sent$(3); D$ = Sent$(4); N
FOR I = 5 TO 9
  INPUT #1, A$
  PRINT I; LEN(A$); A$ = Sent$(I)
NEXT
PRINT EOF(1)
CLOSE #1
KILL "fields.txt"
