' INPUT and LINE INPUT into array elements, record members, fixed-length
' strings and a procedure's local variable.
TYPE Rec
  N AS INTEGER
  S AS STRING * 5
END TYPE
DIM R AS Rec
DIM A(3) AS LONG
DIM F AS STRING * 4
SUB Ask
  INPUT "Local"; L#
  PRINT L#
END SUB
Ask
INPUT A(2), R.N, R.S, F
PRINT A(2); R.N; "["; R.S; "]["; F; "]"
LINE INPUT R.S
PRINT "["; R.S; "]"
