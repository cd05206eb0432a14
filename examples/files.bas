' Files and input: write lines and numbers to a file, read them back,
' trap a missing file, and ask the user for a number.
OPEN "O", #1, "notes.txt"
PRINT #1, "first line"
PRINT #1, 3; 4.5
CLOSE #1

OPEN "I", #1, "notes.txt"
PRINT "The file holds"; LOF(1); "bytes"
LINE INPUT #1, Text$
INPUT #1, A, B
PRINT Text$; ":"; A + B
PRINT "At the end:"; EOF(1)
CLOSE #1
KILL "notes.txt"

ON ERROR GOTO Missing
OPEN "I", #1, "no such file.txt"
ON ERROR GOTO 0

INPUT "How many stars"; N%
FOR I% = 1 TO N%
  PRINT "*";
NEXT
PRINT
END

Missing:
PRINT "Error"; ERR; "in line"; ERL
RESUME NEXT
