' A last line without a line end is read like any other line, by LINE
' INPUT # and by INPUT #; EOF is -1 after it, and only a read after that
' raises 62.
OPEN "O", #1, "last.txt"
PRINT #1, "first"
PRINT #1, "last";
CLOSE #1
OPEN "I", #1, "last.txt"
DO WHILE NOT EOF(1)
  LINE INPUT #1, L$
  PRINT "["; L$; "]"; EOF(1)
LOOP
CLOSE #1
OPEN "O", #1, "fields.txt"
PRINT #1, "1, one"
PRINT #1, "2, two";
CLOSE #1
OPEN "I", #1, "fields.txt"
DO WHILE NOT EOF(1)
  INPUT #1, N, T$
  PRINT N; "["; T$; "]"; EOF(1)
LOOP
ON ERROR GOTO Past
LINE INPUT #1, L$
PRINT "not reached"
Done:
CLOSE #1
' A Ctrl-Z ends the data, also inside the last line.
OPEN "O", #1, "ctrlz.txt"
PRINT #1, "kept"; CHR$(26); "hidden"
CLOSE #1
OPEN "I", #1, "ctrlz.txt"
LINE INPUT #1, L$
PRINT "["; L$; "]"; EOF(1)
CLOSE #1
END
Past:
PRINT "error"; ERR; "after the last line"
RESUME Done
