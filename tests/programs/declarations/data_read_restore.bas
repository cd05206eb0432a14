' DATA items of every type, READ into every type, RESTORE to a label and to
' the start, READ of a string into a number (13) and past the end (4).
DIM Fixed AS STRING * 3
DATA 1, -2.5, 70000, abc Def
DATA "quoted, with comma", , -x
Again:
DATA 12, "last"
READ I%, D#, L&, W$
PRINT I%; D#; L&; W$; "|"
READ Q$, E%, M$
PRINT Q$; "|"; E%; "|"; M$
READ A%, Fixed
PRINT A%; Fixed; "|"
RESTORE Again
READ B%
PRINT B%
RESTORE
READ C#
PRINT C#
ON ERROR GOTO Trap
RESTORE Again
READ N%, N%
PRINT "after type error"; N%
READ Z$
PRINT "after end"
END
Trap:
PRINT "trapped"; ERR
RESUME NEXT
