' Without virtual methods a call on a pointer that names no record reaches
' the method, whose first use of a member raises a trappable error.
CLASS Counter
  PUBLIC
  n AS INTEGER
  SUB Bump
END CLASS
SUB Counter.Bump
  n = n + 1
  PRINT "bumped"
END SUB
DIM c AS POINTER TO Counter
ON ERROR GOTO Trap
c.Bump
ALLOCATE c
c.Bump
PRINT "count"; c.n
END
Trap:
PRINT "error"; ERR
RESUME NEXT
