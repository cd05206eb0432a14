' String comparisons with every kind of operand: a constant, a variable, an
' array element, a local, a parameter and a popped left operand; and a
' string loaded only to be compared. Strings order byte by byte, a prefix
' before its extensions.
DECLARE SUB Check (P$)
DIM W$(4)
W$(1) = "pear": W$(2) = "apple": W$(3) = "": W$(4) = "apples"
FOR I% = 1 TO 4
  FOR J% = 1 TO 4
    R$ = ""
    IF W$(I%) = W$(J%) THEN R$ = R$ + "="
    IF W$(I%) <> W$(J%) THEN R$ = R$ + "#"
    IF W$(I%) < W$(J%) THEN R$ = R$ + "<"
    IF W$(I%) <= W$(J%) THEN R$ = R$ + "l"
    IF W$(I%) > W$(J%) THEN R$ = R$ + ">"
    IF W$(I%) >= W$(J%) THEN R$ = R$ + "g"
    PRINT R$; " ";
  NEXT
  PRINT
NEXT
A$ = "apple"
PRINT (A$ = "apple"); (A$ < "apples"); (A$ > "b"); (W$(3) = ""); (W$(1) <> "")
T = (A$ + "s" = W$(4))
PRINT T; (W$(2) + "s" > W$(4) + ""); ("b" + A$ < "a" + A$)
N% = 0
DO WHILE W$(N% + 1) <> ""
  N% = N% + 1
LOOP
PRINT N%
X$ = CHR$(0) + "a": Y$ = CHR$(0)
PRINT (X$ > Y$); (Y$ < X$); (CHR$(255) > "z")
Check "apple"
Check A$
END

SUB Check (P$)
  L$ = "apple"
  PRINT (P$ = L$); (L$ = P$); (P$ < L$ + "x"); (L$ >= P$)
END SUB
