' A trapped error inside a PRINT statement ends that statement: later
' output comes in order.
ON ERROR GOTO Handler
PRINT "one": PRINT USING "A##"; "x": PRINT "two": PRINT "three"
Z = 0
PRINT "a"; 1 / Z; "b"
PRINT "four"
END
Handler:
PRINT "error"; ERR
RESUME NEXT
