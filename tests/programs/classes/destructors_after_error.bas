' A run that stops with an error still destroys the program's objects, last
' made first: variables, elements of object arrays, objects that pointers
' hold, STATIC objects of procedures. An object already destroyed is not
' destroyed again.
CLASS Res
  PUBLIC
  Tag AS STRING * 6
  SUB DESTRUCTOR
END CLASS
SUB Res.DESTRUCTOR
  PRINT "release "; RTRIM$(Tag)
END SUB
SUB Keep
  STATIC S AS Res
  S.Tag = "static"
END SUB
DIM First AS Res
First.Tag = "first"
DIM Gone AS POINTER TO Res
ALLOCATE Gone
Gone.Tag = "gone"
ERASE Gone
DIM Row(1 TO 2) AS Res
Row(1).Tag = "row1"
Row(2).Tag = "row2"
DIM P AS POINTER TO Res
ALLOCATE P
P.Tag = "heap"
Keep
PRINT "dividing"
Zero = 0
X = 1 / Zero
PRINT "never printed"
