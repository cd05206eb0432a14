' A write to a closed or read-only channel fails and leaves the file as it was.
OPEN "O", #1, "keep.txt"
PRINT #1, "kept line"
CLOSE #1
ON ERROR GOTO Refused
Step$ = "closed channel": PRINT #1, "lost"
Step$ = "never opened": WRITE #9, "lost"
OPEN "I", #1, "keep.txt"
Step$ = "read-only channel": PRINT #1, "lost"
CLOSE #1
OPEN "I", #1, "keep.txt"
PRINT LOF(1)
LINE INPUT #1, A$
PRINT A$
PRINT EOF(1)
CLOSE
' Output after the refusals still comes out in order.
PRINT "done"
ON ERROR GOTO 0
PRINT #1, "lost"
END
Refused:
PRINT "refused: "; Step$
RESUME NEXT
