S$ = "Guten Tag"
RPLSTR S$, 7, "Abend"
PRINT S$
PRINT STRING$(3, 45); STR$(3.14159, "##.##")
PRINT "Zeit" < "Zeitung", "b" > "B"
RANDOMIZE 7
R = RND
PRINT R >= 0 AND R <= 1; RND(0) = R
PRINT LEN(DATE$); LEN(TIME$)
