' Without a handler the error ends the program with its message.
PRINT "start"
ON ERROR GOTO Handler
ON ERROR GOTO 0
ERROR 9
PRINT "never"
END
Handler:
PRINT "never either"
RESUME NEXT
