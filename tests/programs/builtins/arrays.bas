' LBOUND, UBOUND and LEN of whole arrays. LEN of a whole array is the size
' of its storage in bytes (elements times element size; a string element
' is its 6-byte handle), as LEN of any variable that is not a string.
DIM A$(1 TO 10), N%(0 TO 4, 1 TO 3), D#(9), F$(1 TO 4) AS STRING * 12
PRINT "LBOUND, UBOUND A$"; LBOUND(A$); UBOUND(A$)
PRINT "N% dimension 1"; LBOUND(N%, 1); UBOUND(N%, 1)
PRINT "N% dimension 2"; LBOUND(N%, 2); UBOUND(N%, 2)
PRINT "dimension 0 is 1"; UBOUND(N%, 0)
PRINT "LEN(A$())"; LEN(A$())
PRINT "LEN(N%())"; LEN(N%())
PRINT "LEN(D#())"; LEN(D#())
PRINT "LEN(F$())"; LEN(F$())
PRINT "LEN(D#(1))"; LEN(D#(1))
A$(3) = "three"
PRINT "LEN(A$(3))"; LEN(A$(3))
PRINT "elements of N%"; (UBOUND(N%, 1) - LBOUND(N%, 1) + 1) * (UBOUND(N%, 2) - LBOUND(N%, 2) + 1)
' A fixed-length string changed by RPLSTR keeps the change.
DIM Fixed AS STRING * 5
Fixed = "ABCDE": RPLSTR Fixed, 4, "XYZ"
PRINT "RPLSTR fixed "; Fixed
RPLSTR A$(3), 1, "TH"
PRINT "RPLSTR element "; A$(3)
' A dimension the array does not have is 9; an array not dimensioned is 10.
ON ERROR GOTO trap
E = 0: X = UBOUND(N%, 3): PRINT "UBOUND(N%, 3)"; E
E = 0: X = LBOUND(A$, -1): PRINT "LBOUND(A$, -1)"; E
DIM Dyn%()
E = 0: X = UBOUND(Dyn%): PRINT "UBOUND of Dyn% before REDIM"; E
PRINT "LEN(Dyn%()) before REDIM"; LEN(Dyn%())
REDIM Dyn%(1 TO 7)
PRINT "after REDIM"; UBOUND(Dyn%); LEN(Dyn%())
ERASE Dyn%
E = 0: X = LBOUND(Dyn%): PRINT "LBOUND after ERASE"; E
PRINT "LEN after ERASE"; LEN(Dyn%())
END
trap:
E = ERR
RESUME NEXT
