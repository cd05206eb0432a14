OPEN "O", 1, "note.txt"
PRINT #1, "Straße"
CLOSE 1
OPEN "I", 1, "note.txt"
PRINT LOF(1); "bytes"
LINE INPUT #1, L$
CLOSE 1
PRINT L$
