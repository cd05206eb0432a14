' ERL after RESUME goes back into the middle of a line: the line is the one
' of the statement it resumes at, though no new line begins there.
SUB Inside
  PRINT "inside": Q = 1 / D: Q = 2 / D: PRINT "end of the line"
END SUB

ON ERROR GOTO Handler
D = 0
FOR I = 1 TO 3: X = 1 / D: NEXT
A = 1 / D: B = 1 / D: PRINT "after the line of two errors"
Tries = 0
C = 5: C = C / D: PRINT "tried"; Tries
Inside
PRINT "back in line"; 14
END

Handler:
  PRINT "error"; ERR; "in line"; ERL
  Tries = Tries + 1
  IF ERL = 12 AND Tries < 3 THEN RESUME
  RESUME NEXT
