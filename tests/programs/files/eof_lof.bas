' EOF and LOF at the edges of a file.
OPEN "O", #1, "empty.txt"
PRINT LOF(1); EOF(1)
CLOSE #1
OPEN "I", #1, "empty.txt"
PRINT LOF(1); EOF(1)
CLOSE #1
OPEN "O", #1, "last.txt"
PRINT #1, "one"
PRINT #1, "two";
CLOSE #1
OPEN "I", #1, "last.txt"
PRINT LOF(1); EOF(1)
LINE INPUT #1, A$
PRINT "["; A$; "]"; LOF(1); EOF(1)
ON ERROR GOTO EndOfData
' The last line has no line end: it is read, and the read after it
' reaches the end of the file.
LINE INPUT #1, B$
PRINT "["; B$; "]"; EOF(1)
LINE INPUT #1, B$
PRINT "not reached"
Done:
PRINT EOF(1)
CLOSE #1
PRINT FREEFILE
OPEN "O", #1, "a.txt"
OPEN "O", #2, "b.txt"
PRINT FREEFILE
CLOSE #1
PRINT FREEFILE
RESET
PRINT FREEFILE
' Reading on past the end.
OPEN "I", #1, "empty.txt"
ON ERROR GOTO 0
LINE INPUT #1, C$
END
EndOfData:
PRINT "end of data"
RESUME Done
