' File errors trapped by ON ERROR: each with its code and the line it came from.
ON ERROR GOTO Trap
OPEN "O", #1, "here.txt"
CLOSE #1
MKDIR "folder"
OPEN "O", #1, "folder/inside.txt"
CLOSE #1
Step$ = "bad mode": OPEN "X", #1, "here.txt"
Step$ = "bad channel": CLOSE #0
Step$ = "missing file": OPEN "I", #1, "missing.txt"
Step$ = "already open": OPEN "I", #2, "here.txt": OPEN "I", #2, "here.txt"
Step$ = "end of file": LINE INPUT #2, A$
Step$ = "write to input": PRINT #2, "x"
Step$ = "name exists": MKDIR "folder"
Step$ = "not empty": RMDIR "folder"
Step$ = "not a folder": OPEN "O", #3, "here.txt/x"
Step$ = "a folder": OPEN "I", #3, "folder"
Step$ = "kill a folder": KILL "folder"
Step$ = "not found": RUN "no-such-program-anywhere"
Step$ = "channel 256": N% = 256: PRINT EOF(N%)
PRINT "done"
END
Trap:
PRINT Step$; ":"; ERR; ERL
RESUME NEXT
