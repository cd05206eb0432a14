' A form letter: the letter holds user fields; for each address the
' fields are filled and the letter is saved as a file of its own.
SUB WriteLetter
  INSERTFIELD TYP_USERFLD, 0, "Name"
  INSERTSTRING CHR$(13)
  INSERTFIELD TYP_USERFLD, 0, "Street"
  INSERTSTRING CHR$(13)
  INSERTFIELD TYP_USERFLD, 0, "Town"
  INSERTSTRING CHR$(13) + CHR$(13) + "Dear "
  INSERTFIELD TYP_USERFLD, 0, "Name"
  INSERTSTRING "," + CHR$(13) + "your order has been sent today."
END SUB

NEWUSERFIELD "Name"
NEWUSERFIELD "Street"
NEWUSERFIELD "Town"
WriteLetter
READ Count%
FOR I% = 1 TO Count%
  READ Name$, Street$, Town$
  SETUSERFIELDVALUE "Name", Name$
  SETUSERFIELDVALUE "Street", Street$
  SETUSERFIELDVALUE "Town", Town$
  File$ = "letter" + LTRIM$(STR$(I%)) + ".txt"
  IF SAVEFILEAS(File$) = 0 THEN PRINT File$; ": error"; GETERRORCODE()
NEXT

' What the first and the last file hold.
FOR Each% = 1 TO 2
  IF Each% = 1 THEN I% = 1 ELSE I% = Count%
  File$ = "letter" + LTRIM$(STR$(I%)) + ".txt"
  PRINT "--- "; File$
  IF OPENFILE(File$) THEN
    SELECTALL
    PRINT GETSELECTEDTEXT()
    Closed% = CLOSEFILE()
  END IF
NEXT

DATA 3
DATA "Ada Lovelace", "12 St James's Square", "London"
DATA "Grace Hopper", "1 Navy Yard", "Arlington"
DATA "Konrad Zuse", "Hünfelder Straße 3", "Hünfeld"
