' Text, numbers and quoted strings written with PRINT # and read back
' with INPUT # and LINE INPUT #.
Q$ = CHR$(34)
OPEN "O", #1, "round.txt"
PRINT #1, "plain text, with a comma"
PRINT #1, 12; -3.5; 1E+20
PRINT #1, Q$; "quoted, text"; Q$; ","; Q$; "say "; Q$; Q$; "hi"; Q$; Q$; Q$; ", 42"
PRINT #1, "  spaced  ,next"
CLOSE #1

OPEN "I", #1, "round.txt"
LINE INPUT #1, L$
PRINT "["; L$; "]"
INPUT #1, A%, B#, C#
PRINT A%; B#; C#
INPUT #1, S$, T$, N&
PRINT "["; S$; "] ["; T$; "]"; N&
INPUT #1, U$, V$
PRINT "["; U$; "] ["; V$; "]"
PRINT EOF(1)
CLOSE
