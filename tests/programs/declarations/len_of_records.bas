' LEN of a record variable is its size in bytes, also beyond 32767.
TYPE Big
  a AS STRING * 32000
  b AS STRING * 32000
  c AS STRING * 1499
END TYPE
TYPE Small
  x AS INTEGER
  y AS DOUBLE
END TYPE
DIM q AS Big, s AS Small, t(3) AS Small
PRINT LEN(q); LEN(s); LEN(t(2))
n& = LEN(q) + 1
PRINT n&
