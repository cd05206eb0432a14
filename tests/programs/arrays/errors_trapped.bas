' Array errors trapped with ON ERROR: the code of each, and what the
' statement did (a subscript out of range takes the upper bound).
ON ERROR GOTO Trap
DIM A%(1 TO 3), G#(2, 2)
Step$ = "above": A%(4) = 7
PRINT A%(3)
Step$ = "below": PRINT A%(0)
Step$ = "second": G#(1, 3) = 1.5
PRINT G#(1, 2)
FOR I% = 1 TO 2
  Step$ = "dim twice": DIM Twice%(2)
NEXT
Step$ = "erased": ERASE A%: PRINT A%(1)
Low% = 5: High% = 4
Step$ = "reversed": REDIM A%(Low% TO High%)
Step$ = "still erased": A%(1) = 1
PRINT "done"
END
Trap:
PRINT Step$; ERR
RESUME NEXT
