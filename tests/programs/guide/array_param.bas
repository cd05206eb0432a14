DECLARE FUNCTION Total# (Values#())
DIM Prices#(1 TO 3)
Prices#(1) = 1.5: Prices#(2) = 2.25: Prices#(3) = 4
PRINT Total#(Prices#())

FUNCTION Total# (Values#())
  Sum# = 0
  FOR I = LBOUND(Values#) TO UBOUND(Values#)
    Sum# = Sum# + Values#(I)
  NEXT
  Total# = Sum#
END FUNCTION
