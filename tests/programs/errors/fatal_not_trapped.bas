' Codes from 990 on are never trapped.
ON ERROR GOTO Handler
PRINT "before"
ERROR 991
PRINT "never"
END
Handler:
PRINT "trapped"
RESUME NEXT
