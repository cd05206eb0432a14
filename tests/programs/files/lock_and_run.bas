' LOCK and UNLOCK of a channel; RUN starts a program without a shell.
OPEN "O", #1, "shared.txt"
LOCK #1
PRINT #1, "locked write"
UNLOCK #1
CLOSE #1
OPEN "R", #1, "shared.txt"
LOCK 1
LINE INPUT #1, A$
PRINT A$
UNLOCK 1
CLOSE
RUN "true"
PRINT "started"
ON ERROR GOTO Failed
RUN "no-such-program-anywhere --flag"
RUN "missing/folder/program"
END
Failed:
PRINT "failed to start"
RESUME NEXT
