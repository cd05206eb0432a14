' CLOSE of one channel, of several, of all; closing a free channel is no error.
OPEN "O", #1, "a.txt"
OPEN "O", #2, "b.txt"
OPEN "O", #3, "c.txt"
CLOSE #1, 2
PRINT FREEFILE
CLOSE #7
CLOSE
PRINT FREEFILE
CLOSE 0
