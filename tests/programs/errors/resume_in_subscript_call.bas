' An error trapped inside a function that a subscript calls: RESUME NEXT
' goes on in the function with the caller's array reference still open.
DECLARE FUNCTION F%(X%)
DIM SHARED IA%(0 TO 10)
ON ERROR GOTO H
D = 0
IA%(F%(1)) = 7
PRINT IA%(0); IA%(1); IA%(2)
IA%(2) = 9
PRINT IA%(2)
END
H:
PRINT "error"; ERR
RESUME NEXT
FUNCTION F%(X%)
  IA%(5) = IA%(X% + 1 / D)
  F% = X% + 1
END FUNCTION
