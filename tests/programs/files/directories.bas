' MKDIR, CHDIR, NAME ... AS, RENAME, KILL and RMDIR.
MKDIR "box"
CHDIR "box"
OPEN "O", #1, "inner.txt"
PRINT #1, "inside"
CLOSE #1
CHDIR ".."
NAME "box/inner.txt" AS "box/renamed.txt"
RENAME "box/renamed.txt", "moved.txt"
OPEN "I", #1, "moved.txt"
LINE INPUT #1, A$
CLOSE #1
PRINT A$
KILL "moved.txt"
RMDIR "box"
ON ERROR GOTO Failed
Step$ = "kill again": KILL "moved.txt"
Step$ = "rmdir again": RMDIR "box"
Step$ = "chdir missing": CHDIR "box"
MKDIR "full"
OPEN "O", #1, "full/file.txt"
CLOSE #1
Step$ = "mkdir existing": MKDIR "full"
Step$ = "rmdir not empty": RMDIR "full"
Step$ = "kill a folder": KILL "full"
OPEN "O", #1, "other.txt"
CLOSE #1
Step$ = "rename onto a file": NAME "other.txt" AS "full/file.txt"
OPEN "I", #1, "other.txt"
PRINT "other.txt is still there"
CLOSE #1
END
Failed:
PRINT "failed: "; Step$
RESUME NEXT
