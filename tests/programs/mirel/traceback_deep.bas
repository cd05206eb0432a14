' A deep chain of calls shows its 20 innermost frames and the count of the
' rest; methods are named as CLASS.NAME, functions with their type suffix.
DECLARE FUNCTION Down& (N%)
CLASS Circle
  PUBLIC
  R AS DOUBLE
  FUNCTION Area AS DOUBLE
END CLASS
FUNCTION Circle.Area AS DOUBLE
  Area = R / 0
END FUNCTION
DIM SHARED C AS Circle
PRINT Down&(25)
END

FUNCTION Down& (N%)
  IF N% = 0 THEN
    Down& = C.Area
  ELSE
    Down& = Down&(N% - 1)
  END IF
END FUNCTION
