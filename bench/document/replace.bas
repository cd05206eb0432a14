X% = OPENFILE("BIG")
PRINT REPLACE("fox", "cat", 0, 1, 0, 0, 0, 1)
