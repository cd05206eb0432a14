' A table of contents from the headings: numbered lines ("1", "1.2") get
' the heading style of their level and a bookmark; the contents go at the
' start, one indented line per heading.
DIM Heading$(100), Level%(100)
Count% = 0
GOTOSTARTOFDOC
WHILE SEARCH("^[0-9]+(\.[0-9]+)* ", 0, 0, 0, 1) AND Count% < 100
  Count% = Count% + 1
  Number$ = RTRIM$(GETSELECTEDTEXT())
  Level%(Count%) = 1
  FOR I% = 1 TO LEN(Number$)
    IF MID$(Number$, I%, 1) = "." THEN Level%(Count%) = Level%(Count%) + 1
  NEXT
  GOTOSTARTOFPARAGR
  GOTOENDOFPARAGR 1
  Heading$(Count%) = GETSELECTEDTEXT()
  SETPARAGRSTYLE "Heading " + LTRIM$(STR$(Level%(Count%)))
  GOTOSTARTOFPARAGR
  INSERTBOOKMARK "heading" + LTRIM$(STR$(Count%))
  GOTOENDOFPARAGR
WEND

GOTOSTARTOFDOC
INSERTPARAGRBREAK
GOUP
INSERTSTRING "Contents"
SETPARAGRSTYLE "Heading 1"
FOR I% = 1 TO Count%
  INSERTPARAGRBREAK
  SETPARAGRSTYLE "Standard"
  SETLEFTRIGHTMARGIN 500 * (Level%(I%) - 1), 0, 0
  INSERTSTRING Heading$(I%)
NEXT
PRINT Count%; "headings"
' The bookmarks lead back to the headings.
GOTOPOS "heading3"
GOTOENDOFPARAGR 1
PRINT "heading 3: "; GETSELECTEDTEXT()
