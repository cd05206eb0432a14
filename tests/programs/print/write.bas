' WRITE: items separated by commas (the first has none, so INPUT reads
' back the same fields), texts in double quotes, numbers in the free format
' without blanks.
WRITE 1, "two", 2.5, -3
A$ = "x"
WRITE A$ + "y"
WRITE
