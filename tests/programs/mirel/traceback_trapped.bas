' An error trapped by ON ERROR prints no traceback; ERL is the main
' source's line of the INCLUDE metacommand for code of an included file.
DECLARE SUB Store (N%)
ON ERROR GOTO Handler
' $INCLUDE: 'traceback.inc'
CALL Store(7)
PRINT "after"
END
Handler:
PRINT "error"; ERR; "at"; ERL
RESUME NEXT
