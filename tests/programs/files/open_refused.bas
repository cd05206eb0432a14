' The refusals of OPEN, each trapped; the channel stays as it was.
ON ERROR GOTO Refused
OPEN "O", #1, "kept.txt"
PRINT #1, "kept"
Step$ = "mode Q": OPEN "Q", #2, "x.txt"
Step$ = "empty mode": OPEN "", #2, "x.txt"
Step$ = "channel 1 again": OPEN "O", #1, "other.txt"
Step$ = "channel 0": OPEN "O", #0, "other.txt"
N = 256
Step$ = "channel 256": OPEN "O", N, "other.txt"
Step$ = "random, missing": OPEN "R", #3, "missing.txt"
Step$ = "input, missing": OPEN "I", #3, "missing.txt"
Step$ = "missing folder": OPEN "O", #3, "nofolder/x.txt"
CLOSE
OPEN "I", #1, "kept.txt"
LINE INPUT #1, A$
PRINT A$
' Untrapped: the exact message names the file.
ON ERROR GOTO 0
OPEN "I", #2, "missing.txt"
END
Refused:
PRINT "refused: "; Step$
RESUME NEXT
