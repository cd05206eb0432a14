#!/usr/bin/env python3
"""Writes a realistic MirelBASIC source of N parts (a FUNCTION and a SUB
each, with their comments) to standard output: 38 parts make 59 KB, whose
code stays just under the 64 KB limit.

    make_source.py N
"""
import sys
n = int(sys.argv[1])
block = '''
' Totals and labels for part {i}.
' ----------------------------------------------------------------------
' Part {i} of the monthly figures: the rows come from the ledger in the
' order they were booked, and the labels are the short names the office
' uses on its printed sheets. Nothing here writes to a file; the caller
' keeps the totals and decides what to print.
' ----------------------------------------------------------------------
' Count% rows are summed: every third counts twice, every fifth is taken
' away, the others count one. The label is shortened or marked by its length.
FUNCTION Total{i}&(Count%, Label$)
  DIM Sum&, K%
  Sum& = 0
  FOR K% = 1 TO Count%
    IF K% MOD 3 = 0 THEN
      Sum& = Sum& + K% * 2
    ELSEIF K% MOD 5 = 0 THEN
      Sum& = Sum& - K%
    ELSE
      Sum& = Sum& + 1
    END IF
  NEXT K%
  SELECT CASE LEN(Label$)
    CASE 0
      Label$ = "none"
    CASE 1 TO 4
      Label$ = UCASE$(Label$) + "-" + LTRIM$(STR$({i}))
    CASE ELSE
      Label$ = LEFT$(Label$, 4) + MID$(Label$, 2, 2)
  END SELECT
  Total{i}& = Sum&
END FUNCTION

' Report{i} prints one line per report: the title with the row count, or
' the total when the square roots add up past one hundred.
SUB Report{i}(Title$, Rows%)
  DIM Line$, R%, Value#
  Line$ = ""
  Value# = 0
  R% = 0
  DO WHILE R% < Rows%
    R% = R% + 1
    Value# = Value# + SQR(R%) / 2.5
    Line$ = Title$ + ":" + STR$(R%)
    IF INSTR(Line$, "9") > 0 THEN Line$ = Line$ + "!"
  LOOP
  IF Value# > 100 THEN PRINT Title$; " large"; Total{i}&(Rows%, Line$) ELSE PRINT Line$
END SUB
'''
out = []
for i in range(n):
    out.append(block.format(i=i))
out.append("\nFOR I% = 0 TO 2\n  PRINT \"part\"; I%\nNEXT I%\nCALL Report0(\"first\", 10)\nPRINT Total" + str(n-1) + "&(20, \"abc\")\n")
sys.stdout.write("".join(out))
