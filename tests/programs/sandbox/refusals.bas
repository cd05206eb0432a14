' Run with --sandbox box: every file operation reaches only names below
' box, relative names start there, and RUN is refused. A refused name
' fails with 70 (Zugriff verweigert), which the program can trap.
ON ERROR GOTO Refused
DIM N$(7)
N$(1) = "../outside.txt": N$(2) = "up/outside.txt": N$(3) = "/etc/hostname"
N$(4) = "abs": N$(5) = "sub/../../outside.txt": N$(6) = "inlink/../../outside.txt"
N$(7) = "sub/inside.txt"
FOR I = 1 TO 7
  E = 0: OPEN "I", #1, N$(I): CLOSE #1
  PRINT N$(I); E
NEXT
E = 0: OPEN "O", #1, "made.txt": PRINT #1, "written": CLOSE #1: PRINT "write made.txt"; E
E = 0: OPEN "I", #1, "box/made.txt": CLOSE #1: PRINT "box/made.txt"; E
E = 0: OPEN "I", #1, "inlink/../made.txt": LINE INPUT #1, L$: CLOSE #1
PRINT "read back "; L$; E
E = 0: KILL "../outside.txt": PRINT "KILL ../outside.txt"; E
E = 0: NAME "made.txt" AS "../stolen.txt": PRINT "NAME AS ../stolen.txt"; E
E = 0: NAME "made.txt" AS "sub/moved.txt": PRINT "NAME AS sub/moved.txt"; E
E = 0: MKDIR "../made": PRINT "MKDIR ../made"; E
E = 0: MKDIR "up/made": PRINT "MKDIR up/made"; E
E = 0: MKDIR "new": RMDIR "new": PRINT "MKDIR and RMDIR new"; E
E = 0: CHDIR "..": PRINT "CHDIR .."; E
E = 0: CHDIR "sub": PRINT "CHDIR sub"; E
E = 0: OPEN "I", #1, "moved.txt": CLOSE #1: PRINT "moved.txt in sub"; E
E = 0: OPEN "I", #1, "../sub/moved.txt": CLOSE #1: PRINT "../sub/moved.txt"; E
E = 0: OPEN "I", #1, "../../outside.txt": CLOSE #1: PRINT "../../outside.txt"; E
E = 0: KILL "moved.txt": PRINT "KILL moved.txt"; E
E = 0: RUN "touch ran": PRINT "RUN"; E
END
Refused: E = ERR: RESUME NEXT
