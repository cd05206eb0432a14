' Fixed-length strings as arguments: their whole length, blanks included.
DIM F AS STRING * 8
F = "abc"
PRINT "LEN(F)"; LEN(F)
PRINT "[" + F + "]"
PRINT "RTRIM$(F) [" + RTRIM$(F) + "]"
PRINT "UCASE$(F) [" + UCASE$(F) + "]"
PRINT "LEFT$(F, 2) [" + LEFT$(F, 2) + "]"
PRINT "INSTR(F, c)"; INSTR(F, "c"); INSTR(F, " ")
PRINT "STRING$(3, F) [" + STRING$(3, F) + "]"
TYPE Person
  Label AS STRING * 6
  Age AS INTEGER
END TYPE
DIM P AS Person
P.Label = "Anna"
PRINT "LEN(P.Label)"; LEN(P.Label); "LEN(P)"; LEN(P)
RPLSTR P.Label, 5, "-x"
PRINT "RPLSTR member [" + P.Label + "]"
