' ERR and ERL in the handler, the three forms of RESUME, ERROR n.
ON ERROR GOTO Handler
X = 0
Y = 1 / X
PRINT "after retry:"; Y
ERROR 13
PRINT "after next"
ERROR 52
PRINT "never printed"
Target:
PRINT "at the label"
ON ERROR GOTO 0
ON ERROR GOTO Second
ERROR 5
PRINT "ERR after RESUME NEXT:"; ERR; ERL
END

Handler:
PRINT "error"; ERR; "in line"; ERL
IF ERR = 11 THEN X = 4: RESUME
IF ERR = 13 THEN RESUME NEXT
RESUME Target

Second:
PRINT "second handler:"; ERR
RESUME NEXT
