' Every OPEN mode, in either case, with its first letter only.
OPEN "output", #1, "m.txt"
PRINT #1, "first"
CLOSE #1
OPEN "a", #1, "m.txt"
PRINT #1, "appended"
CLOSE #1
OPEN "A", #1, "new.txt"
PRINT #1, "made by append"
CLOSE #1
OPEN "Input", #1, "m.txt"
LINE INPUT #1, A$
LINE INPUT #1, B$
PRINT A$; "/"; B$
CLOSE #1
' Random: read and write on one channel; the file must exist.
OPEN "R", #1, "m.txt"
LINE INPUT #1, A$
PRINT #1, "over"
CLOSE #1
OPEN "i", #1, "m.txt"
DO WHILE NOT EOF(1)
  LINE INPUT #1, A$
  PRINT "["; A$; "]"
LOOP
CLOSE #1
OPEN "I", #1, "new.txt"
LINE INPUT #1, A$
PRINT A$
' Output empties the file.
OPEN "O", #2, "m.txt"
CLOSE
OPEN "I", #1, "m.txt"
PRINT LOF(1); EOF(1)
CLOSE
