' Cleaning up a draft: runs of spaces become one, straight quotes become
' typographic ones, and lines marked "# " or "## " become headings.
Q$ = CHR$(34)
' Two or more spaces: one.
N% = REPLACE("  +", " ", 0, 0, 0, 1, 0, 1)
' "text" in curly double quotes, an apostrophe between letters curly too.
N% = N% + REPLACE(Q$ + "([^" + Q$ + "]*)" + Q$, CHR$(147) + "$1" + CHR$(148), 0, 0, 0, 1, 0, 1)
N% = N% + REPLACE("(\w)'(\w)", "$1" + CHR$(146) + "$2", 0, 0, 0, 1, 0, 1)
PRINT N%; "replacements"

' Each paragraph from the first: a heading mark gives the style.
GOTOSTARTOFDOC
DO
  GOTOENDOFPARAGR 1
  Text$ = GETSELECTEDTEXT()
  GOTOSTARTOFPARAGR
  IF LEFT$(Text$, 3) = "## " THEN
    GORIGHT 3, 1
    DELETE
    SETPARAGRSTYLE "Heading 2"
  ELSEIF LEFT$(Text$, 2) = "# " THEN
    GORIGHT 2, 1
    DELETE
    SETPARAGRSTYLE "Heading 1"
  END IF
  GOTOENDOFPARAGR
  IF ISENDOFDOC() THEN EXIT DO
  GORIGHT
LOOP
I% = SAVEFILE()
