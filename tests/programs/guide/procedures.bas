DECLARE SUB Swap2 (A, B)
DECLARE FUNCTION Area# (BYVAL W#, BYVAL H#)
DECLARE FUNCTION Greeting$ (Who$)

X = 1: Y = 2
Swap2 X, Y
PRINT X; Y
CALL Swap2(X, Y)
PRINT X; Y
PRINT Area#(3, 4.5)
PRINT Greeting$("Welt")

SUB Swap2 (A, B)
  T = A: A = B: B = T
END SUB

FUNCTION Area# (BYVAL W#, BYVAL H#)
  Area# = W# * H#
END FUNCTION

FUNCTION Greeting$ (Who$)
  Greeting$ = "Hallo, " + Who$ + "!"
END FUNCTION
