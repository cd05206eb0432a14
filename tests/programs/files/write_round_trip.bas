' What WRITE # puts into a file, INPUT # reads back field for field.
OPEN "O", #1, "data.txt"
WRITE #1, 12, "a, b", -3.5
CLOSE #1
OPEN "I", #1, "data.txt"
INPUT #1, N, T$, X
CLOSE #1
PRINT N; "["; T$; "]"; X
KILL "data.txt"
