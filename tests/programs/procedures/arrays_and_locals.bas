' Arrays passed to procedures, local arrays and strings released at the
' return, a STATIC procedure keeping its locals, recursion through a SUB.
DECLARE SUB Fill (A() AS INTEGER, N%)
DECLARE FUNCTION Total& (A() AS INTEGER, N%)
SUB Fill (A() AS INTEGER, N%)
  FOR I% = 0 TO N%: A(I%) = I% * I%: NEXT
END SUB
FUNCTION Total& (A() AS INTEGER, N%)
  DIM Copy%(N%)
  Text$ = "local"
  FOR I% = 0 TO N%: Copy%(I%) = A(I%): T& = T& + Copy%(I%): NEXT
  Total& = T&
END FUNCTION
SUB Tally STATIC
  Count% = Count% + 1
  Names$ = Names$ + "x"
  PRINT Count%; Names$
END SUB
SUB Hanoi (N%, From$, Dest$, Via$, Moves&)
  IF N% = 0 THEN EXIT SUB
  Hanoi N% - 1, From$, Via$, Dest$, Moves&
  Moves& = Moves& + 1
  Hanoi N% - 1, Via$, Dest$, From$, Moves&
END SUB
DIM Squares%(10)
Fill Squares%(), 10
PRINT Squares%(10); Total&(Squares%(), 10); Total&(Squares%(), 3)
Tally: Tally: Tally
M& = 0: Hanoi 10, "A", "C", "B", M&
PRINT M&
