' After a run stopped with an error, a destructor that fails itself ends
' the destructors: those not yet run are skipped, the memory is released,
' and the message is the one of the first error.
CLASS Res
  PUBLIC
  Tag AS STRING * 6
  SUB DESTRUCTOR
END CLASS
SUB Res.DESTRUCTOR
  PRINT "release "; RTRIM$(Tag)
  IF RTRIM$(Tag) = "bad" THEN ERROR 5
END SUB
DIM First AS Res
First.Tag = "first"
DIM P AS POINTER TO Res
ALLOCATE P
P.Tag = "bad"
DIM Last AS Res
Last.Tag = "last"
ERROR 7
