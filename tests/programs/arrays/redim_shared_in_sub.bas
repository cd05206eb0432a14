' REDIM inside a SUB of a SHARED module array replaces the module's array:
' one made shared by DIM SHARED, one named in the SUB's SHARED statement.
' A module array that is not shared stays apart from the SUB's own.
DECLARE SUB Grow (N)
DIM SHARED Buf(3)
DIM Other(2), Mine(2)
Buf(1) = 7
Other(1) = 8
Mine(1) = 9
Grow 6
PRINT "Buf:"; UBOUND(Buf); Buf(1); Buf(6)
PRINT "Other:"; UBOUND(Other); Other(1); Other(5)
PRINT "Mine:"; UBOUND(Mine); Mine(1)

SUB Grow (N)
  SHARED Other()
  REDIM Buf(N)
  REDIM Other(N - 1)
  DIM Mine(N + 1)
  Buf(N) = N
  Other(N - 1) = N - 1
  Mine(N + 1) = 1
  PRINT "own Mine:"; UBOUND(Mine)
END SUB
