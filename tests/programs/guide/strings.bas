S$ = "MirelBASIC"
PRINT LEN(S$); LEFT$(S$, 5); " "; RIGHT$(S$, 5); " "; MID$(S$, 3, 3)
PRINT UCASE$(S$); " "; LCASE$(S$); INSTR(S$, "BASIC"); INSTR(6, S$, "A")
PRINT "["; LTRIM$("  x  "); "]["; RTRIM$("  x  "); "]"
PRINT ASC("A"); CHR$(66); STRING$(3, "*"); SPACE$(2); "|"
PRINT STR$(42); "|"; HEX$(255); " "; OCT$(8)
PRINT "He said ""hi"""
