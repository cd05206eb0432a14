' A failing KILL names its own file, not the one the last OPEN named.
OPEN "O", #1, "a.txt"
CLOSE #1
KILL "b.txt"
