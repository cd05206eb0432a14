' X = X + 1 of an INTEGER or LONG leaves the range with error 6, as any
' store does; so does a FOR loop up to the largest INTEGER.
ON ERROR GOTO Handler
X% = 32766
X% = X% + 1
PRINT X%
X% = X% + 1
PRINT X%
Y& = -2147483646
Y& = Y& - 1
PRINT Y&
Y& = -1 + Y&
PRINT Y&
D = 1E300
D = D + 1
PRINT "double unchanged"
FOR I% = 32765 TO 32767
  PRINT I%;
NEXT I%
PRINT "never"
END
Handler:
PRINT "error"; ERR; "in line"; ERL
IF ERL = 19 THEN PRINT "the loop ends": END
RESUME NEXT
