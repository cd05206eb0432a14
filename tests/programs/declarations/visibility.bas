' Module variables inside procedures: DIM SHARED and COMMON SHARED are seen
' by every procedure; COMMON without SHARED and plain module variables only
' where a SHARED statement names them.
COMMON SHARED /Zone/ Visible%
COMMON Hidden%
DIM SHARED Everywhere$
Plain# = 1.5
Visible% = 1: Hidden% = 2: Everywhere$ = "all"
SUB Look
  PRINT Visible%; Hidden%; Everywhere$; Plain#
END SUB
SUB LookShared
  SHARED Hidden%, Plain#
  PRINT Visible%; Hidden%; Everywhere$; Plain#
  Hidden% = 20
END SUB
SUB Counter
  STATIC Calls%
  Calls% = Calls% + 1
  Local% = Local% + 1
  PRINT Calls%; Local%
END SUB
Look
LookShared
Look
PRINT Hidden%
Counter
Counter
Counter
' Arrays: DIM SHARED, and a module array named by SHARED with ().
DIM SHARED Table%(3)
DIM Other$(2)
SUB Fill
  SHARED Other$()
  Table%(3) = 33: Other$(2) = "o"
END SUB
Fill
PRINT Table%(3); Other$(2)
