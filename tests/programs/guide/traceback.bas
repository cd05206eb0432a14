DECLARE SUB Outer (K%)
DECLARE SUB Store (N%)
CALL Outer(5)
END

SUB Outer (K%)
  CALL Store(K%)
END SUB

SUB Store (N%)
  DIM A(3)
  A(N%) = 1
END SUB
