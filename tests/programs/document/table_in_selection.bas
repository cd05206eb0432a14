' A selection that begins in a table's cell and ends after the table:
' a new table there would land between the cells of the first one, so
' INSERTTABLE refuses it and the document stays as it was.
ON ERROR GOTO Refused
INSERTTABLE 2, 1
INSERTSTRING "a"
GOTONEXTSENTENCE
INSERTSTRING "b"
GOTONEXTSENTENCE 1
PRINT "selected from a cell: ["; GETSELECTEDTEXT(); "]"
INSERTTABLE 2, 2
END
Refused:
PRINT "INSERTTABLE: error"; ERR; "in line"; ERL
RESUME NEXT
