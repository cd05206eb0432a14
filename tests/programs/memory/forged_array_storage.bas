' An array object whose storage pointer was rewritten to name the object
' itself: ERASE refuses it with error 101, releases nothing it does not own,
' and the variable can be sized again.
TYPE Cell
  Addr AS LONG
END TYPE
DIM A%(10), C AS POINTER TO Cell, H AS POINTER TO Cell
ON ERROR GOTO Trap
A%(1) = 5
C = VARPTR(A%)
H = C.Addr
H.Addr = C.Addr
ERASE A%
REDIM A%(3)
A%(3) = 7
PRINT "again"; A%(3)
END
Trap:
PRINT "error"; ERR; "in line"; ERL
RESUME NEXT
