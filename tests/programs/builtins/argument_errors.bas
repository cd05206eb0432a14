' Bad arguments raise a trappable error with its code, and the program goes
' on after it. Each call stands in an assignment of its own, so the handler
' prints between statements.
ON ERROR GOTO trap
S$ = "LEFT$(s, 0)": X$ = LEFT$("ABC", 0): GOSUB report
S$ = "RIGHT$(s, -1)": X$ = RIGHT$("ABC", -1): GOSUB report
S$ = "MID$(s, 0)": X$ = MID$("ABC", 0): GOSUB report
S$ = "MID$(s, 1, -1)": X$ = MID$("ABC", 1, -1): GOSUB report
S$ = "MID$(s, 9)": X$ = MID$("ABC", 9): GOSUB report
S$ = "INSTR(7, s, t)": X = INSTR(7, "ABCABC", "C"): GOSUB report
S$ = "INSTR(0, s, t)": X = INSTR(0, "ABCABC", "C"): GOSUB report
S$ = "INSTR in empty": X = INSTR("", "C"): GOSUB report
S$ = "INSTR of empty": X = INSTR("ABC", ""): GOSUB report
S$ = "SPACE$(0)": X$ = SPACE$(0): GOSUB report
S$ = "STRING$(0, s)": X$ = STRING$(0, "x"): GOSUB report
S$ = "STRING(-1, 65)": X$ = STRING(-1, 65): GOSUB report
T$ = "ABC"
S$ = "RPLSTR t, 0, s": RPLSTR T$, 0, "x": GOSUB report
S$ = "SQR(-4)": X = SQR(-4): GOSUB report
S$ = "LOG(0)": X = LOG(0): GOSUB report
S$ = "LOG(-1)": X = LOG(-1): GOSUB report
S$ = "EXP(1000)": X = EXP(1000): GOSUB report
S$ = "SQR(0)": X = SQR(0): GOSUB report
PRINT "RPLSTR left t as it was: "; T$
END
report:
IF E THEN PRINT S$; ": error"; E ELSE PRINT S$; ": no error"
E = 0
RETURN
trap:
E = ERR
RESUME NEXT
