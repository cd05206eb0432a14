' Arrays of objects: every element gets its class's table when the array is
' dimensioned, is constructed first to last and destroyed last to first at
' ERASE, REDIM and the end of the run.
CLASS Cell
  PUBLIC
  tag AS INTEGER
  SUB CONSTRUCTOR
  SUB DESTRUCTOR
  SUB Show
END CLASS

' No constructor: the table word alone makes its virtual calls work.
CLASS Note
  PUBLIC
  SUB Show
END CLASS

DIM SHARED serial AS INTEGER

SUB Cell.CONSTRUCTOR
  serial = serial + 1
  tag = serial
  PRINT "make"; tag
END SUB
SUB Cell.DESTRUCTOR
  PRINT "drop"; tag
END SUB
SUB Cell.Show
  PRINT "cell"; tag
END SUB
SUB Note.Show
  PRINT "note"
END SUB

DIM cells(1 TO 3) AS Cell
cells(2).Show
ERASE cells
PRINT "-- erased"
DIM notes(1) AS Note
notes(0).Show
notes(1).Show
DIM more(1) AS Cell
REDIM more(2) AS Cell
PRINT "-- end"
