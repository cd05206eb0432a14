' Owned string descriptors rewritten to name blocks that are no string
' text: the array storage that holds them, the array object, a record.
' Each release refuses with error 101 and leaves the block alone.
TYPE Desc
  Text AS LONG
  Info AS INTEGER
END TYPE
DIM SA$(5), D AS POINTER TO Desc, R AS POINTER TO Desc
ON ERROR GOTO Trap
SA$(0) = STRING$(3, "a"): SA$(1) = STRING$(4, "b"): SA$(2) = STRING$(5, "c")
D = VARPTR(SA$(0)): D.Text = VARPTR(SA$(0))
SA$(0) = "x"
D = VARPTR(SA$(1)): R = VARPTR(SA$): D.Text = R.Text
ALLOCATE R
D = VARPTR(SA$(2)): D.Text = R
ERASE SA$
PRINT "record still there"; R.Info
ERASE R
END
Trap:
PRINT "error"; ERR; "in line"; ERL
RESUME NEXT
