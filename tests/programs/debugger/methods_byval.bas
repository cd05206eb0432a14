' BYVAL parameters live in the caller's frame; inside a method its object's
' members (inherited ones too) come before the module's variables.
DECLARE SUB Show (BYVAL N%, BYVAL S$, BYVAL D#, M&)
CLASS Shape
  PUBLIC
  Tag AS INTEGER
END CLASS
CLASS Circle PUBLIC Shape
  PUBLIC
  R AS DOUBLE
  FUNCTION Area AS DOUBLE
END CLASS
FUNCTION Circle.Area AS DOUBLE
  Area = 3 * R * R + Tag
END FUNCTION
DIM C AS Circle
R = 99
L& = 5
C.Tag = 4
C.R = 2
CALL Show(7, "x", 1.5, L&)
PRINT C.Area
END

SUB Show (BYVAL N%, BYVAL S$, BYVAL D#, M&)
  PRINT N%; S$; D#; M&
END SUB
