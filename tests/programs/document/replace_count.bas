' REPLACE counts in an INTEGER: more than 32767 replacements give 32767,
' not a count wrapped to a negative number; all of them are made.
INSERTSTRING STRING$(20000, "a") + CHR$(13)
INSERTSTRING STRING$(20000, "a")
PRINT REPLACE("a", "b", 0, 1, 0, 0, 0, 1)
PRINT REPLACE("b+", "c", 0, 1, 0, 1, 0, 1)
