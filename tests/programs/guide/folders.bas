MKDIR "guide_folder"
OPEN "O", #1, "guide_folder/old.txt"
PRINT #1, "kept"
CLOSE #1
RENAME "guide_folder/old.txt", "guide_folder/new.txt"
OPEN "I", #1, "guide_folder/new.txt"
LINE INPUT #1, Text$
CLOSE #1
PRINT Text$
KILL "guide_folder/new.txt"
RMDIR "guide_folder"
ON ERROR GOTO Gone
OPEN "I", #1, "guide_folder/new.txt"
END
Gone:
  PRINT "error"; ERR
  RESUME NEXT
