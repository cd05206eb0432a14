SUB Nop(S$)
END SUB
FOR I& = 1 TO 1000000
  Nop "x"
  Nop "x"
  Nop "x"
NEXT
