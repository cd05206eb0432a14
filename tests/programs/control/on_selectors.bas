' ON ... GOTO selects by any expression: an array element, a function
' result, a variable that is new here.
DIM A(2)
A(1) = 2
ON A(1) GOTO One, Two
One: PRINT "wrong"
Two: PRINT "array element"
ON INT(A(1) / 2) GOSUB Sub1
ON N + 1 GOSUB Sub1
ON N GOSUB Sub1
PRINT "done"
END
Sub1: PRINT "gosub"; N: N = N + 1: RETURN
