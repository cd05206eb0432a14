' Two channels on one file: a line read through one channel shows what
' the other channel wrote before the read, whatever either read ahead.
OPEN "O", #1, "shared.txt"
PRINT #1, "line one"
PRINT #1, "line two"
PRINT #1, "line three"
CLOSE #1
OPEN "R", #1, "shared.txt"
OPEN "I", #2, "shared.txt"
LINE INPUT #2, A$
PRINT "["; A$; "]"
LINE INPUT #1, B$
PRINT #1, "LINE TWO"
LINE INPUT #2, C$
PRINT "["; C$; "]"
' An append through a third channel reaches the reading channel, and the
' random channel reads on after the line it wrote.
OPEN "A", #3, "shared.txt"
PRINT #3, "line four"
LINE INPUT #1, D$
PRINT "["; D$; "]"
DO WHILE NOT EOF(2)
  LINE INPUT #2, E$
  PRINT "["; E$; "]"
LOOP
CLOSE
' Opening the file for output empties it for the other channels as well.
OPEN "I", #1, "shared.txt"
LINE INPUT #1, A$
OPEN "O", #2, "shared.txt"
PRINT #2, "new"
PRINT EOF(1)
CLOSE
