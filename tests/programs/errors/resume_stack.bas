' RESUME NEXT leaves no temporaries of the failed statement on the stack:
' thousands of trapped errors, and a RETURN after one inside a GOSUB.
ON ERROR GOTO Handler
Z = 0
FOR I = 1 TO 3000
  X = 2 + (3 + (4 + 1 / Z))
NEXT I
PRINT "trapped"; N; "times"
GOSUB Subroutine
PRINT "back from the subroutine"
END
Subroutine:
X = 5 + (6 + 1 / Z)
PRINT "in the subroutine"
RETURN
Handler:
N = N + 1
RESUME NEXT
