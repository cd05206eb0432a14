' 9999 is a quiet stop, even with a handler armed.
ON ERROR GOTO Handler
PRINT "before"
ERROR 9999
PRINT "never"
END
Handler:
PRINT "trapped"
RESUME NEXT
