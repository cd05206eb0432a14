' GET and SET run for the members of object-array elements as for object
' variables: GET before a read, SET after a store, each on its own element.
' The subscripts are computed once per access.
DIM SHARED Calls AS INTEGER
CLASS Pt
  PUBLIC
  X AS INTEGER
  Y AS INTEGER
  SUB GET
  SUB SET
END CLASS
SUB Pt.GET
  PRINT "get"; X
END SUB
SUB Pt.SET
  Y = X * 10
  PRINT "set"; X
END SUB
FUNCTION Pick%
  Calls = Calls + 1
  Pick% = 2
END FUNCTION
SUB Show(N AS INTEGER, BYVAL M AS INTEGER)
  PRINT "show"; N; M
END SUB
DIM Pts(1 TO 3) AS Pt
Pts(1).X = 3
Pts(Pick%).X = Pts(1).X + 4
V = Pts(Pick%).Y
PRINT V; Calls
FOR I = 1 TO 2
  V = Pts(I).X
  PRINT V
NEXT
' As arguments, by reference and by value, and inside an expression.
Show Pts(1).X, Pts(2).X
V = 100 + Pts(1).X * 2
PRINT V
