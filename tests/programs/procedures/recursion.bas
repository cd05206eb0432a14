DECLARE FUNCTION Fact# (N AS INTEGER)
DECLARE FUNCTION Fib& (N%)
DECLARE SUB Show ()
DECLARE FUNCTION Ack% (M%, N%)
DEF FNSq (X) = X * X
FUNCTION Fact# (N AS INTEGER)
  IF N <= 1 THEN Fact# = 1 ELSE Fact# = N * Fact#(N - 1)
END FUNCTION
FUNCTION Fib& (N%)
  IF N% < 2 THEN
    Fib& = N%
    EXIT FUNCTION
  END IF
  Fib& = Fib&(N% - 1) + Fib&(N% - 2)
END FUNCTION
FUNCTION Ack% (M%, N%)
  IF M% = 0 THEN Ack% = N% + 1: EXIT FUNCTION
  IF N% = 0 THEN Ack% = Ack%(M% - 1, 1): EXIT FUNCTION
  Ack% = Ack%(M% - 1, Ack%(M%, N% - 1))
END FUNCTION
SUB Show ()
  PRINT "show"
END SUB
SUB Twice (A%, BYVAL B%)
  A% = A% * 2
  B% = B% * 2
  PRINT "in"; A%; B%
END SUB
PRINT Fact#(10); Fib&(20); Ack%(2, 3); FNSq(7)
Show
CALL Show()
X% = 5: Y% = 6
Twice X%, Y%
PRINT X%; Y%
