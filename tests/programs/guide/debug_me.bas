DECLARE FUNCTION Sum (BYVAL N)
DIM SHARED Values(3)
FOR I = 1 TO 3
  Values(I) = I * 10
NEXT
Total = Sum(3)
PRINT "Total"; Total

FUNCTION Sum (BYVAL N)
  S = 0
  FOR K = 1 TO N
    S = S + Values(K)
  NEXT
  Sum = S
END FUNCTION
