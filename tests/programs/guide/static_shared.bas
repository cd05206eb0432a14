DECLARE SUB Tick ()
DIM SHARED Total
FOR I = 1 TO 3: Tick: NEXT
PRINT "Total"; Total

SUB Tick ()
  STATIC Calls
  Calls = Calls + 1
  Total = Total + Calls
  PRINT "call"; Calls
END SUB
