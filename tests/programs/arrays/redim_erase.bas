' REDIM frees and makes the array anew; ERASE frees it; a dynamic array
' declared with () gets its dimensions from the first REDIM.
DIM A&(5), Names$(2)
A&(5) = 70000: Names$(1) = "kept?"
REDIM A&(10)
PRINT A&(5); A&(10)
A&(10) = 12
ERASE A&, Names$
REDIM Names$(1 TO 3)
Names$(3) = "again"
PRINT Names$(3)
DIM Dyn%()
REDIM Dyn%(1 TO 4)
Dyn%(4) = 4
REDIM Dyn%(1 TO 2)
Dyn%(2) = 2
PRINT Dyn%(2)
