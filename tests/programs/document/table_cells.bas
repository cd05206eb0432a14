' Merged cells, split cells and row heights: each case gets a 3 x 3 table
' whose cells hold their own names, after a line that names the case.
' A merged cell keeps the text of the cells it takes in, as paragraphs;
' the cells it covers stay in the grid, empty.
SUB NewTable(title$)
  GOTOENDOFDOC
  INSERTSTRING title$
  INSERTPARAGRBREAK
  INSERTTABLE 3, 3
  FOR r = 1 TO 3
    FOR c = 1 TO 3
      GOTOTABLECELL CHR$(64 + c) + LTRIM$(STR$(r))
      INSERTSTRING CHR$(64 + c) + LTRIM$(STR$(r))
    NEXT c
  NEXT r
END SUB

SUB Cells(from$, upto$)
  GOTOTABLECELL from$
  GOTOTABLECELL upto$, 1
END SUB

ON ERROR GOTO Refused
NewTable "merge A1:B2; a covered cell leads to its merged cell"
Cells "A1", "B2"
MERGETABLECELLS
GOTOTABLECELL "B2"
INSERTSTRING "*"

NewTable "a selection grows to the merged cells it reaches into"
Cells "B1", "C1"
MERGETABLECELLS
Cells "A2", "B1"
MERGETABLECELLS

NewTable "deleting the first row of A1:A3 leaves A1:A2 with the text"
Cells "A1", "A3"
MERGETABLECELLS
GOTOTABLECELL "B1"
DELETETABLEROWS

NewTable "deleting a merged cell's row deletes all its rows"
Cells "B1", "B2"
MERGETABLECELLS
DELETETABLEROWS

NewTable "a column inserted through A1:B1 widens it"
Cells "A1", "B1"
MERGETABLECELLS
GOTOTABLECELL "B2"
INSERTTABLECOLUMNS 1, 0

NewTable "B2 split into 2 x 2 cells; its column and row span the new ones"
GOTOTABLECELL "B2"
SETTABLEROWHEIGHT 800
SPLITTABLECELL 2, 2

NewTable "A1:C2 split into three columns of two rows"
Cells "A1", "C2"
MERGETABLECELLS
SPLITTABLECELL 3, 1

NewTable "merged, split back, undone and redone"
Cells "A2", "C3"
MERGETABLECELLS
SPLITTABLECELL
UNDO
UNDO
REDO
SETTABLEROWHEIGHT 1200
GOTOTABLECELL "A1"
SETTABLEROWHEIGHT 500

' Refused: the document stays as it was.
GOTOTABLECELL "A1"
MERGETABLECELLS
GOTOTABLECELL "A2"
SPLITTABLECELL 2
SETTABLEROWHEIGHT -1
GOTOSTARTOFDOC
MERGETABLECELLS
SPLITTABLECELL
SETTABLEROWHEIGHT 100

NewTable "a table with a merged cell as text: its text comes once"
Cells "A1", "B2"
MERGETABLECELLS
CONVERTTABLETEXT ";"
END

Refused:
PRINT "line"; ERL; "error"; ERR
RESUME NEXT
