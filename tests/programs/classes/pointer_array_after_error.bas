' A run that stops with an error destroys the objects that elements of a
' pointer array hold, last element first, and an object held twice only
' once; a LONG array is no array of pointers. Objects of the procedure that
' was running get no destructor call (its arrays are released all the same).
CLASS Res
  PUBLIC
  Tag AS STRING * 6
  SUB DESTRUCTOR
END CLASS
SUB Res.DESTRUCTOR
  PRINT "release "; RTRIM$(Tag)
END SUB
SUB Work
  DIM Mine AS Res
  Mine.Tag = "mine"
  DIM Names$(1 TO 3)
  Names$(2) = "local" + STR$(2)
  ERROR 5
END SUB
DIM Numbers(1 TO 2) AS LONG
Numbers(1) = 12345
DIM Items(1 TO 3) AS POINTER TO Res
ALLOCATE Items(1)
Items(1).Tag = "item1"
ALLOCATE Items(3)
Items(3).Tag = "item3"
DIM Same AS POINTER TO Res
Same = Items(1)
Work
PRINT "never printed"
