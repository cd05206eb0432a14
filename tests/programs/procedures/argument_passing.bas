' A string constant passed by reference arrives as a copy; an element of a
' record array is passed by reference to a record parameter of its TYPE;
' empty parameter lists in DECLARE, definition and call.
TYPE Item
  Count AS INTEGER
  Tag AS STRING * 4
END TYPE
DECLARE FUNCTION Zero% ()
DECLARE SUB Bump (R AS Item)
SUB Spoil (S$)
  S$ = "spoiled"
END SUB
SUB Bump (R AS Item)
  R.Count = R.Count + 1
  R.Tag = "bump"
END SUB
FUNCTION Zero% ()
  Zero% = 0
END FUNCTION
FOR I% = 1 TO 2
  Spoil "constant"
  PRINT "constant"
NEXT
DIM Items(2) AS Item, One AS Item
Items(1).Count = 41
Bump Items(1)
Bump One
PRINT Items(1).Count; Items(1).Tag; Items(2).Count; One.Count; One.Tag
PRINT Zero%(); Zero% + 1
