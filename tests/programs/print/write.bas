' WRITE: every item after a comma, texts in double quotes, numbers in the
' free format without blanks.
WRITE 1, "two", 2.5, -3
A$ = "x"
WRITE A$ + "y"
WRITE
