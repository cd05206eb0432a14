' The string functions: one line per call, the result between brackets.
A$ = "ABCDE"
PRINT "LEN(A$)", LEN(A$)
PRINT "LEN("""")", LEN("")
PRINT "LEFT$(A$, 2)", "["; LEFT$(A$, 2); "]"
PRINT "LEFT$(A$, 9)", "["; LEFT$(A$, 9); "]"
PRINT "RIGHT$(A$, 2)", "["; RIGHT$(A$, 2); "]"
PRINT "MID$(A$, 2)", "["; MID$(A$, 2); "]"
PRINT "MID$(A$, 2, 0)", "["; MID$(A$, 2, 0); "]"
PRINT "MID$(A$, 2, 3)", "["; MID$(A$, 2, 3); "]"
PRINT "MID$(A$, 9)", "["; MID$(A$, 9); "]"
PRINT "INSTR(C)", INSTR("ABCABC", "C")
PRINT "INSTR(4, C)", INSTR(4, "ABCABC", "C")
PRINT "INSTR(BCA)", INSTR("ABCABC", "BCA")
PRINT "INSTR(X)", INSTR("ABCABC", "X")
PRINT "INSTR("""")", INSTR("ABC", "")
PRINT "LTRIM$", "["; LTRIM$("  a b  "); "]"
PRINT "RTRIM$", "["; RTRIM$("  a b  "); "]"
PRINT "LTRIM$(3)", "["; LTRIM$("   "); "]"
PRINT "UCASE$", "["; UCASE$("Hello, World 1"); "]"
PRINT "LCASE$", "["; LCASE$("Hello, World 1"); "]"
PRINT "SPACE$(3)", "["; SPACE$(3); "]"
PRINT "STRING$(3, *)", "["; STRING$(3, "*-"); "]"
PRINT "STRING(2, 321)", "["; STRING(2, 321); "]"
PRINT "STRING(4, 66)", "["; STRING(4, 66); "]"
PRINT "LEN(STRING$(3, """"))", LEN(STRING$(3, ""))
PRINT "ASC(STRING$(2, """"))", ASC(STRING$(2, ""))
T$ = "ABCDE": RPLSTR T$, 4, "XYZ"
PRINT "RPLSTR 4 XYZ", "["; T$; "]"
T$ = "ABCDE": RPLSTR T$, 1, "xy"
PRINT "RPLSTR 1 xy", "["; T$; "]"
T$ = "ABCDE": RPLSTR T$, 9, "xy"
PRINT "RPLSTR 9 xy", "["; T$; "]"
' Numbers given as variables of every type.
N% = 2: L& = 3: D# = 1.9
PRINT "LEFT$(A$, N%)", "["; LEFT$(A$, N%); "]"
PRINT "MID$(A$, L&, N%)", "["; MID$(A$, L&, N%); "]"
PRINT "RIGHT$(A$, D#)", "["; RIGHT$(A$, D#); "]"
PRINT "MID$ of a sum", "["; MID$(A$ + "FG", N% + 3); "]"
