INPUT "Name, age"; Who$, Age%
PRINT Who$; " is"; Age%
LINE INPUT "A sentence: "; Line$
PRINT "["; Line$; "]"
INPUT Count
PRINT Count * 2
