' Arguments: constants, expressions, variables, string temporaries and an
' omitted optional argument (STR without its format).
X = 3.14159
F$ = "##.#"
PRINT STR(X)
PRINT STR(X, F$)
PRINT STR(X * 2, "#.##")
PRINT STR(7, F$ + "#")
N% = 3
PRINT "["; SPACE(N%); "]"; SPACE(N% + 1); "]"; SPACE(2); "]"
PRINT STR(LEN(N%))
