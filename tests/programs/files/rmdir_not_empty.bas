MKDIR "full"
OPEN "O", #1, "full/file.txt"
CLOSE #1
RMDIR "full"
