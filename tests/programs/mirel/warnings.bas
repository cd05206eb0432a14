A = B + 1
PRINT A
