' INPUT # and LINE INPUT # read the file and leave the screen text alone.
' The bad line is error 104; RESUME runs INPUT # again on the next line.
OPEN "O", #1, "in.txt"
PRINT #1, "bad line"
PRINT #1, "5, five"
PRINT #1, "whole line"
CLOSE #1
PRINT "Screen text"
OPEN "I", #1, "in.txt"
ON ERROR GOTO Misfit
INPUT #1, N, W$
LINE INPUT #1, L$
CLOSE #1
INPUT "Console"; C
PRINT N; W$; " "; L$; C
END

Misfit:
  PRINT "error"; ERR
  RESUME
