' Each line shows one rule of the scanner.
10 PRINT 1
GOTO 10
X = 10
Start: PRINT 1
DO: LOOP
a$ = A$ + a $
PRINT$ = 1: print "x"
N = 1.5D3 + 1.5e+3 + .5 + 3E-2 + 40000% + 7& + 2! + 1#
H = &HFF + &hff& + &O777 + &H
S$ = "say ""hi"" twice ""now"""
T$ = "never closed
REM a remark : PRINT 1
REMARK = 2: REM$ = "r": X = 1 REM trailing
IF A <> B AND NOT C OR D XOR E EQV F IMP G THEN 100 ELSE 200
IF A <= B OR A >= B OR A < B OR A > B OR A = B THEN PRINT 7 MOD 2 \ 3 ^ 2 * 1 / 1 - 1
END IF
LINE INPUT "Name"; N$
ON ERROR GOTO Handler
ON Choice GOSUB First, 20, Third ELSE PRINT
RESUME NEXT
RESTORE Prices
RETURN 30
DATA Apfel, 0.5, "Birne, gelb", -2 ' prices
DIM A(10) AS INTEGER, B AS LONG, C AS DOUBLE, D AS STRING * 8, E AS SINGLE
T$ = LEFT$(S$, 2) + CHR$(65) + STR$(LEN(S$)) + MID$(S$, 1, 2)
SETBOLD SET_ON: SETSIZE 12: T$ = GETSELECTEDTEXT: PRINT TRUE; FALSE
PRINT #1, X; Y: CLOSE #1
Name_2% = R.Field + Value&
' $INCLUDE: 'defs.bas'
REM $LIBRARY: 'tools'
' $NONVIRTUAL
' $include 'not a metacommand'
