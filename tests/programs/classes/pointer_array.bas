' An array of pointers to class objects: its elements start null, take
' objects of the class or of derived classes from ALLOCATE or from another
' pointer, dispatch virtual methods to the object's real class, and ERASE
' of an element destroys and frees its object.
CLASS Shape
  PUBLIC
  Tag AS STRING * 8
  Size AS DOUBLE
  VIRTUAL FUNCTION Area#
  SUB DESTRUCTOR
END CLASS
CLASS Circle PUBLIC Shape
  PUBLIC
  FUNCTION Area#
END CLASS
FUNCTION Shape.Area#
  Area# = Size * Size
END FUNCTION
SUB Shape.DESTRUCTOR
  PRINT "bye "; RTRIM$(Tag)
END SUB
FUNCTION Circle.Area#
  Area# = 3 * Size * Size
END FUNCTION
DIM Items(1 TO 3) AS POINTER TO Shape
DIM P AS POINTER TO Shape
ALLOCATE Items(1) AS Circle
Items(1).Tag = "circle"
Items(1).Size = 2
ALLOCATE P
P.Tag = "square"
P.Size = 3
Items(2) = P
FOR I = 1 TO 2
  PRINT RTRIM$(Items(I).Tag); Items(I).Area#
NEXT
PRINT Items(3) = 0
ERASE Items(1)
PRINT Items(1) = 0
ERASE P
PRINT "end"
