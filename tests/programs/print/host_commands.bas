' Host commands: an omitted optional argument arrives as a null address
' (shown as -), constants and variables as addresses of their values; the
' host's constants are LONG values (TRUE is 1).
SETBOLD
SETBOLD 1
setbold SET_OFF
SetBold(TOGGLE)
N% = 12
SETSIZE N%
SETSIZE N% * 2
SETCOLOR 1, 200, N%
SETLEFTRIGHTMARGIN 70000
SETBULLETON
SETNUMON
X = TRUE
PRINT X; SET_ON; TYP_POSTITFLD
