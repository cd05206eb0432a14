ON ERROR GOTO Report
PRINT "["; MID$("abcdef", 3, 0); "]"
A$ = LEFT$("abc", 0)
A$ = RIGHT$("abc", 0)
A$ = SPACE$(0)
N = INSTR("", "x")
PRINT "["; LEFT$("abc", 1); MID$("abc", 4); "]"
S$ = STRING$(20000, "x") + STRING$(20000, "y")
PRINT LEN(S$)
END

Report:
  PRINT "error"; ERR
  RESUME NEXT
