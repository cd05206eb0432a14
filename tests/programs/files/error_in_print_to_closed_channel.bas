' An error in the middle of a PRINT to a closed channel goes to the handler:
' the text the statement gathered cannot be written and is dropped with it.
OPEN "O", #1, "keep.txt"
CLOSE #1
ON ERROR GOTO Failed
X = 0
PRINT #1, "lost"; 1 / X
PRINT "after"
PRINT #1, "lost"; 2 / X; "too"
PRINT "done"
END
Failed:
PRINT "error"; ERR; "in line"; ERL
RESUME NEXT
