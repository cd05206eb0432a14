' Word counter: a text of about 5000 words drawn from a vocabulary of 40
' (a fixed pseudo-random sequence), split with INSTR and MID$, each word
' hashed character by character (ASC of MID$ of 1) and counted in an
' open-addressed table of strings; 30 passes over the text. Prints the
' distinct words, the words counted and a checksum of the counts.
V$ = "the of and to in is was that for it with as his on be at by had not are "
V$ = V$ + "but from or have an they which one you were her all she there would what so up out if "
DIM W$(40)
P% = 1
FOR I% = 1 TO 40
  Q% = INSTR(P%, V$, " ")
  W$(I%) = MID$(V$, P%, Q% - P%)
  P% = Q% + 1
NEXT
T$ = ""
S& = 7
DO WHILE LEN(T$) < 20000
  S& = (S& * 75 + 74) MOD 65537
  T$ = T$ + W$(1 + S& MOD 40) + " "
LOOP
DIM A$(1020), C&(1020)
N& = 0
FOR R% = 1 TO 30
  P% = 1
  DO WHILE P% < LEN(T$)
    Q% = INSTR(P%, T$, " ")
    X$ = MID$(T$, P%, Q% - P%)
    P% = Q% + 1
    H& = 0
    FOR K% = 1 TO LEN(X$)
      H& = (H& * 31 + ASC(MID$(X$, K%, 1))) MOD 1021
    NEXT
    DO WHILE A$(H&) <> "" AND A$(H&) <> X$
      H& = (H& + 1) MOD 1021
    LOOP
    IF A$(H&) = "" THEN A$(H&) = X$
    C&(H&) = C&(H&) + 1
    N& = N& + 1
  LOOP
NEXT
D% = 0
Z& = 0
FOR H& = 0 TO 1020
  IF A$(H&) <> "" THEN D% = D% + 1: Z& = (Z& * 7 + C&(H&)) MOD 1000003
NEXT
PRINT D%; N&; Z&
