' RENAME never replaces a file.
OPEN "O", #1, "a.txt"
CLOSE #1
OPEN "O", #1, "b.txt"
CLOSE #1
NAME "a.txt" AS "b.txt"
