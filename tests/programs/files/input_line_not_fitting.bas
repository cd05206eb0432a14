' A line that does not fit the variables of INPUT # is error 104, which
' can be trapped; the next INPUT # reads the next line, no line is skipped.
OPEN "O", #1, "lines.txt"
PRINT #1, "1, 2, 3"
PRINT #1, "4"
PRINT #1, "5"
PRINT #1, "six"
PRINT #1, CHR$(34); "never closed"
PRINT #1, "7, 8"
PRINT #1, STRING$(30000, "z"); STRING$(10000, "z")
PRINT #1, "9"
CLOSE #1
ON ERROR GOTO Misfit
OPEN "I", #1, "lines.txt"
INPUT #1, A
PRINT "read"; A
INPUT #1, A
PRINT "read"; A
INPUT #1, A, B
INPUT #1, A
INPUT #1, T$
INPUT #1, A, B
PRINT "read"; A; B
INPUT #1, T$
INPUT #1, A
PRINT "read"; A
CLOSE #1
KILL "lines.txt"
END

Misfit:
  PRINT "error"; ERR; "in line"; ERL
  RESUME NEXT
