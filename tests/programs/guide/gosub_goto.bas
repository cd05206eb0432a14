Choice = 2
ON Choice GOSUB First, Second
GOSUB First
GOTO Finish
PRINT "skipped"
First:
  PRINT "first"
  RETURN
Second:
  PRINT "second"
  RETURN
Finish:
PRINT "done"
