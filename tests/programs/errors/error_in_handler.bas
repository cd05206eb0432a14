' An error inside the handler ends the program with its own message.
ON ERROR GOTO Handler
ERROR 5
PRINT "never"
END
Handler:
PRINT "handling"; ERR
Z = 0
Z = 1 / Z
RESUME NEXT
