DIM Scores(5)                ' elements 0 to 5
DIM Grid%(1 TO 3, 1 TO 4)    ' two dimensions with explicit bounds
FOR I = 0 TO 5: Scores(I) = I * I: NEXT
Grid%(2, 3) = 23
PRINT Scores(4); Grid%(2, 3)
PRINT LBOUND(Grid%, 2); UBOUND(Grid%, 2)
REDIM Scores(1 TO 2)
PRINT UBOUND(Scores); Scores(1)
ERASE Scores
REDIM Scores(3)
PRINT UBOUND(Scores)
